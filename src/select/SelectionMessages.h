#pragma once
// The messages both selection dialogs show, and the question they end with: go on in the
// colour manager (its start page) or stop.

namespace selection {

// Message `id` with the warning icon and OK.
void Warn(int id);

// "Will you go to other functions in Tintara? ..." (2177): Yes runs the start page.
void AskForOtherFunctions();

}  // namespace selection
