#pragma once
// The question both selection dialogs end with: go on in the colour manager (its start page)
// or stop.

namespace selection {

// "Will you go to other functions in Tintara? ..." (2177): Yes runs the start page.
void AskForOtherFunctions();

}  // namespace selection
