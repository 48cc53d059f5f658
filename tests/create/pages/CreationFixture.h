#pragma once
// The creation pages run on a colour folder of their own, with the wizard state a run's
// welcome page sets up and a new profile under creation; stand-ins note which page a button
// led to.

#include <memory>
#include <optional>
#include <string>

#include "create/CreateProfile.h"
#include "create/DisplayModel.h"
#include "create/DisplayProfile.h"
#include "platform/dialogs/PageRegistry.h"
#include "shell/WizardState.h"
#include "support/ShellFixture.h"
#include "support/TextFiles.h"
#include "system/SystemProfileConfig.h"

namespace creation_test {

class CreationTest : public shell_test::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    shell::WizardState& state = shell::TheWizardState();
    shell::InitialiseWelcomeState(state, Host(), root_ + "/tables", nullptr, nullptr, nullptr);
    state.profileUnderCreation = std::make_unique<icc::IccProfile>();
  }
  void TearDown() override {
    shell::TheWizardState().profileUnderCreation.reset();
    ShellTest::TearDown();
  }

  icc::IccProfile& Profile() { return *shell::TheWizardState().profileUnderCreation; }
  std::string Ccs() const { return ColourFolder() + "/ColorSys.ccs"; }
  // Whether "ColorSys.ccs" lists `path` under the device kind.
  bool Registered(int kind, const std::string& path) const {
    colour_system::SystemProfileConfig config(Ccs());
    return config.Load() == colour_system::kOk && config.FindByPath(kind, path) >= 0;
  }
  // A display profile ready for the save page.
  void MakeDisplayProfile() {
    Profile().InitHeader(create::kDisplayDevice);
    create::DisplayModel model;
    ASSERT_TRUE(model.Create());
    ASSERT_TRUE(create::AddDisplayTags(Profile(), model, create::DisplaySettings()));
  }
};

// Notes that page `id` was run while it lives, in place of the real one.
class StandIn {
 public:
  explicit StandIn(int id)
      : registration_(id, [this, id] {
          reached = id;
          return dialogs::kIdOk;
        }) {}
  std::optional<int> reached;

 private:
  dialogs::PageRegistration registration_;
};

}  // namespace creation_test
