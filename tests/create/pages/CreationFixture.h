#pragma once
// The creation pages run on a colour folder of their own, with the wizard state a run's
// welcome page sets up and a new profile under creation; stand-ins note which page a button
// led to.

#include <memory>
#include <optional>
#include <string>

#include <algorithm>

#include "create/CreateProfile.h"
#include "create/DisplayModel.h"
#include "create/DisplayProfile.h"
#include "platform/dialogs/PageRegistry.h"
#include "resources/dialogs/DialogIds.h"
#include "wizard/WizardState.h"
#include "support/ShellFixture.h"
#include "support/TextFiles.h"
#include "system/SystemProfileConfig.h"

namespace creation_test {

class CreationTest : public shell_test::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    wizard::WizardState& state = wizard::TheWizardState();
    wizard::InitialiseWelcomeState(state, Host(), root_ + "/tables", nullptr, nullptr, nullptr);
    state.profileUnderCreation = std::make_unique<icc::IccProfile>();
  }
  void TearDown() override {
    wizard::TheWizardState().profileUnderCreation.reset();
    ShellTest::TearDown();
  }

  icc::IccProfile& Profile() { return *wizard::TheWizardState().profileUnderCreation; }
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

// The welcome, start, management and device pages of a run that creates a profile, the device
// page choosing `deviceRadio`.
inline void ExpectPagesToTheCreation(dialogs::RecordingDialogFrontEnd& dialogs, int deviceRadio) {
  const auto next = [](dialogs::DialogDriver& page) { page.Click(dialogs::kIdNext); };
  dialogs.Expect(resources::kWelcomePage, next);
  dialogs.Expect(resources::kStartPage, next);
  dialogs.Expect(resources::kManagementPage, [](dialogs::DialogDriver& page) {
    page.Click(resources::kCreateRadio);
    page.Click(dialogs::kIdNext);
  });
  dialogs.Expect(resources::kDevicePage, [deviceRadio](dialogs::DialogDriver& page) {
    page.Click(deviceRadio);
    page.Click(dialogs::kIdNext);
  });
}

// Two profile files that are the same but for their creation date (the header's bytes 24 to
// 35).
inline void ExpectSameButTheDate(test_support::Bytes made, test_support::Bytes expected) {
  ASSERT_EQ(made.size(), expected.size());
  ASSERT_GT(made.size(), 36u);
  std::fill_n(made.begin() + 24, 12, 0);
  std::fill_n(expected.begin() + 24, 12, 0);
  EXPECT_TRUE(made == expected);
}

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
