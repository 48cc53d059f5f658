#pragma once
// GNU-style command-line options: "--name value", "--name=value", flags, and "--" ending the
// options. Options may stand before or after the positional arguments.

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace cli {

struct OptionSpec {
  std::string name;  // without the leading "--"
  bool takesValue;
  std::string help;  // "VALUE  what it does"
};

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Options {
 public:
  // Throws UsageError for an unknown option or a missing value.
  Options(const std::vector<OptionSpec>& specs, const std::vector<std::string>& args);

  bool Has(const std::string& name) const { return values_.count(name) != 0; }
  std::optional<std::string> Value(const std::string& name) const;
  // The value of a required option, or a UsageError naming it.
  std::string Required(const std::string& name) const;
  // An unsigned number, or a UsageError.
  unsigned long Number(const std::string& name) const;
  const std::vector<std::string>& Positional() const { return positional_; }

 private:
  std::map<std::string, std::string> values_;
  std::vector<std::string> positional_;
};

// The option lines of a help text.
std::string OptionHelp(const std::vector<OptionSpec>& specs);

// The --threads option: 1 to 256, one per core when absent.
unsigned Threads(const Options& options);

}  // namespace cli
