/*
 * Splits the argument list once, in the constructor, into option values and positional arguments,
 * checking each name against the command's specifications. The accessors then read the stored
 * texts and convert them on demand, so a malformed number is reported only when a command asks for
 * it. Bad input surfaces as UsageError throughout.
 */
#include "cli/Options.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <iterator>
#include <thread>

namespace cli {
namespace {

// Options whose values are keywords, taken whatever their case ("--from RGB").
bool TakesKeyword(const std::string& name) {
  static const char* const kNames[] = {"from",   "to",         "kind",   "place",  "compress",
                                       "layout", "out-layout", "intent", "ambient"};
  return std::find(std::begin(kNames), std::end(kNames), name) != std::end(kNames);
}

std::string Lower(std::string text) {
  // tolower is undefined for negative values, which a plain char can hold, hence the cast to
  // unsigned char.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

Options::Options(const std::vector<OptionSpec>& specs, const std::vector<std::string>& args) {
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone "-" and single-dash words such as "-x" are positional, as is everything after "--".
    if (optionsEnded || arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
      positional_.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    const std::size_t equals = arg.find('=');
    // For "--to=lab" the equals sign is at 4, so two characters from position 2 give "to". Only
    // the first equals sign splits, so a value may contain others.
    const std::string name =
        arg.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
    const auto spec = std::find_if(specs.begin(), specs.end(),
                                   [&](const OptionSpec& s) { return s.name == name; });
    if (spec == specs.end()) throw UsageError("unknown option --" + name);
    if (!spec->takesValue) {
      if (equals != std::string::npos) throw UsageError("--" + name + " takes no value");
      // A flag is stored with an empty text, which is enough for Has; a repeated option keeps its
      // last value.
      values_[name] = "";
    } else if (equals != std::string::npos) {
      values_[name] = arg.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      // Takes the next argument whatever it looks like, even one starting with "--", and steps
      // over it.
      values_[name] = args[++i];
    } else {
      throw UsageError("--" + name + " needs a value");
    }
    if (TakesKeyword(name)) values_[name] = Lower(values_[name]);
  }
}

std::optional<std::string> Options::Value(const std::string& name) const {
  const auto it = values_.find(name);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

std::string Options::Required(const std::string& name) const {
  const auto value = Value(name);
  if (!value) throw UsageError("--" + name + " is required");
  return *value;
}

unsigned long Options::Number(const std::string& name) const {
  const std::string text = Required(name);
  char* end = nullptr;
  errno = 0;
  const unsigned long value = std::strtoul(text.c_str(), &end, 10);
  // strtoul would read an empty text as 0 and wrap a negative number round to a large one, so both
  // are refused here. The end pointer catches trailing text such as "12x", and errno, cleared
  // beforehand, catches overflow.
  if (text.empty() || text[0] == '-' || *end != '\0' || errno != 0) {
    throw UsageError("--" + name + " needs a whole number, not \"" + text + "\"");
  }
  return value;
}

std::string OptionHelp(const std::vector<OptionSpec>& specs) {
  std::string text;
  for (const OptionSpec& spec : specs) {
    std::string left = "  --" + spec.name;
    // Two spaces part the value's name from the description: "T  the file's type" puts "T" beside
    // the option and the rest in the help column.
    const std::size_t space = spec.help.find("  ");
    std::string help = spec.help;
    if (spec.takesValue && space != std::string::npos) {
      left += " " + spec.help.substr(0, space);
      help = spec.help.substr(space + 2);
    }
    // Descriptions start at column 28; a left part of 28 characters or more gets a line of its
    // own.
    if (left.size() < 28)
      left.resize(28, ' ');
    else
      left += "\n" + std::string(28, ' ');
    text += left + help + "\n";
  }
  return text;
}

unsigned Threads(const Options& options) {
  // hardware_concurrency may return 0 when the count is unknown, so at least one thread is given.
  if (!options.Has("threads")) return std::max(1u, std::thread::hardware_concurrency());
  const unsigned long threads = options.Number("threads");
  if (threads < 1 || threads > 256) throw UsageError("--threads is 1 to 256");
  return static_cast<unsigned>(threads);
}

}  // namespace cli
