#include "main/usage.h"

#include "main/option_table.h"

namespace stalewood {

std::string usageText(std::string_view invocationName) {
  std::string text = "Usage of ";
  text += invocationName;
  text += ":\n";
  // One entry per option, in the table's order: "  -", the name and the
  // type word, if any. An entry of at most four bytes so far (a one-letter
  // boolean option) keeps its help on the same line after a tab; every
  // other one continues on a second line after four spaces and a tab.
  for (const OptionSpec& option : kOptionTable) {
    if (std::holds_alternative<HelpRequest>(option.field)) continue;
    const std::size_t start = text.size();
    text += "  -";
    text += option.name;
    if (const std::string_view word = typeWord(option.field); !word.empty()) {
      text += ' ';
      text += word;
    }
    text += text.size() - start <= 4 ? "\t" : "\n    \t";
    text += option.help;
    text += '\n';
  }
  return text;
}

}  // namespace stalewood
