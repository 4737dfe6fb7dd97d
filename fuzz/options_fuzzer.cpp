// Fuzzes the option parser. The input, cut at NUL bytes, is the argument
// vector after the invocation name. The result is compared with a model of
// the parse, whose integer reader works in 128 bits; plain decimal values
// are also checked against std::from_chars, and the quoted value in a
// message must decode back to the value it quotes.

#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check.h"
#include "main/integer.h"
#include "main/options.h"

using namespace stalewood;

namespace {

// The outcome of one integer read. The error texts are string literals, so the view stays valid
// after modelInteger has returned, and an error comes with a value of 0.
struct ModelInteger {
  std::int64_t value = 0;
  std::string_view error;  // empty on success
};

// Tells whether a character is a digit in the given base. Setting bit 0x20 folds upper-case
// letters to lower case, so "F" and "f" both give 15; in base 16 a "g" gives 16 and is refused.
bool isBaseDigit(char c, unsigned base) {
  unsigned digit;
  if (c >= '0' && c <= '9') {
    digit = static_cast<unsigned>(c - '0');
  } else if ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') {
    digit = static_cast<unsigned>((c | 0x20) - 'a' + 10);
  } else {
    return false;
  }
  return digit < base;
}

// Reads a sign, a base prefix and then digits, summing the magnitude without its sign. Underscores
// are skipped while summing and their places checked afterwards, so a range error found in the
// loop wins over a badly placed "_".
ModelInteger modelInteger(std::string_view text) {
  constexpr std::string_view kSyntax = "parse error";
  constexpr std::string_view kRange = "value out of range";
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return {0, kSyntax};
  unsigned base = 10;
  std::size_t prefix = 0;  // bytes of a "0b", "0o" or "0x" prefix
  if (text[0] == '0') {
    // A prefix letter counts when at least one more byte follows it. A bare "0x" therefore falls
    // to base 8, where the "x" is no digit and gives a syntax error, while "0" alone reads as
    // zero.
    const char letter = text.size() >= 3 ? static_cast<char>(text[1] | 0x20) : '\0';
    if (letter == 'b' || letter == 'o' || letter == 'x') {
      base = letter == 'b' ? 2 : letter == 'o' ? 8 : 16;
      prefix = 2;
    } else {
      base = 8;
      prefix = 1;  // the "0" is also a digit, so an "_" may follow it
    }
  }
  // Before each step the magnitude fits 64 bits and the base is at most 16, so the next value
  // stays below 2^68 and cannot wrap in 128 bits.
  unsigned __int128 magnitude = 0;
  bool underscores = false;
  for (std::size_t i = prefix; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '_') {
      underscores = true;
      continue;
    }
    if (!isBaseDigit(c, base)) return {0, kSyntax};
    magnitude = magnitude * base + static_cast<unsigned>(isBaseDigit(c, 10) ? c - '0' : (c | 0x20) - 'a' + 10);
    // Leaving here means later bytes are not looked at: "99999999999999999999z" is out of range,
    // not a syntax error. A value between 2^63 and 2^64 goes on reading, so "9223372036854775808z"
    // is a syntax error.
    if (magnitude > std::numeric_limits<std::uint64_t>::max()) return {0, kRange};
  }
  if (underscores) {
    // Each "_" needs a digit or a base prefix before it and a digit after.
    const std::size_t firstDigit = prefix == 2 ? 2 : 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] != '_') continue;
      // Right after a two-byte prefix an "_" is allowed, so "0x_1f" reads as 31, and "0_7" reads
      // as 7 because the leading zero is a digit. "_1", "1__2" and "1_" all fail one of the two
      // tests.
      const bool before = i == firstDigit && prefix == 2 ? true : i > firstDigit && text[i - 1] != '_';
      const bool after = i + 1 < text.size() && text[i + 1] != '_';
      if (!before || !after) return {0, kSyntax};
    }
  }
  // The negative side reaches one further than the positive: -9223372036854775808 is accepted and
  // 9223372036854775808 is not. The negation is done in 128 bits because 2^63 has no positive
  // 64-bit form.
  const unsigned __int128 limit = static_cast<unsigned __int128>(1) << 63;
  if (negative ? magnitude > limit : magnitude >= limit) return {0, kRange};
  const __int128 signedValue = negative ? -static_cast<__int128>(magnitude) : static_cast<__int128>(magnitude);
  return {static_cast<std::int64_t>(signedValue), {}};
}

// Decodes a %q text; nothing when it is not a well-formed quoted value.
std::optional<std::string> unquote(std::string_view quotedText) {
  // The length test comes first because a lone quote would pass as both the opening and the
  // closing one.
  if (quotedText.size() < 2 || quotedText.front() != '"' || quotedText.back() != '"') return std::nullopt;
  const std::string_view inner = quotedText.substr(1, quotedText.size() - 2);
  std::string out;
  // Reads a fixed number of hex digits without moving the position; the caller advances it after
  // checking the value.
  const auto hexValue = [&](std::size_t at, std::size_t digits) -> std::optional<std::uint32_t> {
    if (at + digits > inner.size()) return std::nullopt;
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < digits; ++i) {
      const char c = inner[at + i];
      if (c >= '0' && c <= '9') {
        value = value * 16 + static_cast<std::uint32_t>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        value = value * 16 + static_cast<std::uint32_t>(c - 'a' + 10);
      } else {
        return std::nullopt;  // upper-case hex digits are not written
      }
    }
    return value;
  };
  const auto appendUtf8 = [&](std::uint32_t cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  };
  for (std::size_t i = 0; i < inner.size();) {
    const auto c = static_cast<unsigned char>(inner[i]);
    if (c == '"' || c < 0x20 || c == 0x7F) return std::nullopt;  // must be escaped
    if (c != '\\') {
      const std::size_t length = fuzzref::sequenceAt(inner, i);
      if (length == 0) return std::nullopt;  // raw invalid UTF-8 must be escaped
      out.append(inner.substr(i, length));
      i += length;
      continue;
    }
    // A backslash as the last inner byte would escape the closing quote, so the text has no real
    // end.
    if (i + 1 >= inner.size()) return std::nullopt;
    const char kind = inner[i + 1];
    i += 2;
    switch (kind) {
      // clang-format off
      case '"': out += '"'; break;
      case '\\': out += '\\'; break;
      case 'a': out += '\a'; break;
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'v': out += '\v'; break;
      // clang-format on
      case 'x': {
        // This escape stands for one raw byte and is appended without encoding, which is how bytes
        // of invalid UTF-8 come back: \xff gives the single byte 0xFF.
        const auto value = hexValue(i, 2);
        // Bytes that have a letter escape are written with it.
        if (!value || (*value >= 7 && *value <= 13)) return std::nullopt;
        out += static_cast<char>(*value);
        i += 2;
        break;
      }
      case 'u':
      case 'U': {
        const std::size_t digits = kind == 'u' ? 4 : 8;
        const auto value = hexValue(i, digits);
        // Surrogates and values past U+10FFFF have no UTF-8 form and must not reach appendUtf8.
        // Values below 0x80 are refused in this form as well.
        if (!value || *value < 0x80 || *value > 0x10FFFF || (*value >= 0xD800 && *value <= 0xDFFF)) {
          return std::nullopt;
        }
        if ((kind == 'u') != (*value < 0x10000)) return std::nullopt;
        appendUtf8(*value);
        i += digits;
        break;
      }
      default:
        return std::nullopt;
    }
  }
  return out;
}

// Checks "<head><quoted value><tail>" where the quoted part decodes to `value`.
void checkQuotedMessage(std::string_view message, std::string_view head, std::string_view value,
                        std::string_view tail) {
  // The two extra bytes are the quotes. Without this test head and tail could overlap in a short
  // message, and the length passed to substr below would wrap around.
  FUZZ_CHECK(message.size() >= head.size() + tail.size() + 2);
  FUZZ_CHECK(message.substr(0, head.size()) == head);
  FUZZ_CHECK(message.substr(message.size() - tail.size()) == tail);
  const auto decoded = unquote(message.substr(head.size(), message.size() - head.size() - tail.size()));
  FUZZ_CHECK(decoded.has_value());
  FUZZ_CHECK(*decoded == value);
}

// What the parser should return. An error fills either the exact message or the head, value and
// tail; the exact messages are never empty, so an empty one marks the quoted kind.
struct Model {
  ParseOutcome outcome = ParseOutcome::Run;
  Options options;
  std::string exact;  // the whole message, when it has no quoted part
  // For messages with a quoted value: the text around it and the value.
  std::string head, value, tail;
};

// Walks the arguments from the left and stops at the first error, help request or argument that is
// no flag. A repeated flag overwrites the earlier value.
Model model(const std::vector<std::string_view>& args) {
  Model m;
  const auto fail = [&m](std::string exact) {
    m.outcome = ParseOutcome::Error;
    m.exact = std::move(exact);
    return m;
  };
  std::size_t i = 0;
  while (i < args.size()) {
    const std::string_view arg = args[i];
    // An empty argument, a single "-", a plain word or "--" ends the flags, and what follows is
    // ignored. Past this line the name has at least one byte, so name[0] below can be read.
    if (arg.size() < 2 || arg[0] != '-' || arg == "--") break;
    std::string_view name = arg.substr(arg[1] == '-' ? 2 : 1);
    if (name[0] == '-' || name[0] == '=') return fail("bad flag syntax: " + std::string(arg));
    ++i;
    std::optional<std::string_view> attached;
    // The first "=" splits the flag, so "--path=a=b" gives the value "a=b". "-s=" has an attached
    // empty value, which differs from having none: the next argument is not taken.
    if (const auto equals = name.find('=', 1); equals != std::string_view::npos) {
      attached = name.substr(equals + 1);
      name = name.substr(0, equals);
    }
    const bool boolean = name == "V" || name == "version" || name == "a" || name == "all";
    const bool text = name == "path";
    const bool integer = name == "s" || name == "stale";
    if (!boolean && !text && !integer) {
      // Reached after the "=" part is cut off, so "-h=1" asks for help too. Arguments after it are
      // not examined, but an error before it has already returned.
      if (name == "h" || name == "help") {
        m.outcome = ParseOutcome::Help;
        return m;
      }
      return fail("flag provided but not defined: -" + std::string(name));
    }
    // A boolean flag takes a value through "=" alone. In "-a false" the flag becomes true and
    // "false" then ends the parse as a plain word.
    if (boolean) {
      bool truth = true;
      if (attached) {
        const std::string_view word = *attached;
        if (word == "1" || word == "t" || word == "T" || word == "TRUE" || word == "true" || word == "True") {
          truth = true;
        } else if (word == "0" || word == "f" || word == "F" || word == "FALSE" || word == "false" || word == "False") {
          truth = false;
        } else {
          m.outcome = ParseOutcome::Error;
          m.head = "invalid boolean value ";
          m.value = word;
          m.tail = " for -" + std::string(name) + ": parse error";
          return m;
        }
      }
      (name == "V" || name == "version" ? m.options.showVersion : m.options.includeRemote) = truth;
      continue;
    }
    if (!attached) {
      // The index already points past the flag, so reaching the end means no value follows.
      // Otherwise the next argument is taken whatever it looks like: "-s -5" sets the days to -5.
      if (i == args.size()) return fail("flag needs an argument: -" + std::string(name));
      attached = args[i++];
    }
    if (text) {
      m.options.repoPath = *attached;
      continue;
    }
    const ModelInteger number = modelInteger(*attached);
    if (!number.error.empty()) {
      m.outcome = ParseOutcome::Error;
      m.head = "invalid value ";
      m.value = *attached;
      m.tail = " for flag -" + std::string(name) + ": " + std::string(number.error);
      return m;
    }
    m.options.staleDays = number.value;
  }
  return m;
}

// A value of the shape -?[1-9][0-9]* read by parseInteger and by from_chars.
void checkDecimal(std::string_view text) {
  // Texts outside the shape are skipped because the two readers differ on them: from_chars takes
  // no "+", and reads "010" as ten where a leading zero here means octal, eight.
  const std::size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
  if (text.size() <= start || text[start] < '1' || text[start] > '9') return;
  for (std::size_t i = start; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return;
  }
  std::int64_t expected = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), expected);
  // from_chars moves past all matching digits even when the value is out of range, so this holds
  // in both cases below.
  FUZZ_CHECK(ptr == text.data() + text.size());
  const Result<std::int64_t> got = parseInteger(text);
  if (ec == std::errc::result_out_of_range) {
    FUZZ_CHECK(!got && got.failureText() == "value out of range");
  } else {
    FUZZ_CHECK(ec == std::errc{});
    FUZZ_CHECK(got && *got == expected);
  }
}

// Compares the options whatever the outcome, so two parses that fail must also leave the same
// options behind.
bool sameResult(const ParseResult& a, const ParseResult& b) {
  return a.outcome == b.outcome && a.message == b.message && a.options.showVersion == b.options.showVersion &&
         a.options.repoPath == b.options.repoPath && a.options.includeRemote == b.options.includeRemote &&
         a.options.staleDays == b.options.staleDays;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> args;
  // A NUL separates arguments, so "a", NUL gives two, the second empty. The pieces are views into
  // the fuzzer's buffer, which lasts for this call.
  for (std::size_t start = 0;;) {
    const std::size_t end = input.find('\0', start);
    args.push_back(input.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  // The loop makes one empty argument from empty input; clearing it lets the parser also be tried
  // with no arguments at all.
  if (size == 0) args.clear();

  const ParseResult result = parseOptions(args);
  FUZZ_CHECK(result.outcome == ParseOutcome::Run || result.outcome == ParseOutcome::Help ||
             result.outcome == ParseOutcome::Error);
  FUZZ_CHECK(sameResult(result, parseOptions(args)));  // deterministic

  const Model expected = model(args);
  FUZZ_CHECK(result.outcome == expected.outcome);
  if (result.outcome == ParseOutcome::Error) {
    constexpr std::string_view kPrefixes[] = {"bad flag syntax: ", "flag provided but not defined: -",
                                              "flag needs an argument: -", "invalid boolean value ", "invalid value "};
    bool known = false;
    for (const std::string_view prefix : kPrefixes) known = known || result.message.starts_with(prefix);
    FUZZ_CHECK(known);
    if (expected.exact.empty()) {
      // The value is quoted, so the message is one line whatever it holds.
      FUZZ_CHECK(result.message.find('\n') == std::string::npos);
      checkQuotedMessage(result.message, expected.head, expected.value, expected.tail);
    } else {
      // "%s" messages show the argument or name unchanged; they are one
      // line whenever the argument is.
      FUZZ_CHECK(result.message == expected.exact);
    }
  } else {
    FUZZ_CHECK(result.message.empty());
  }
  // After help or an error the options may be partly filled, so they are compared with the model
  // for a run alone.
  if (result.outcome == ParseOutcome::Run) {
    FUZZ_CHECK(result.options.showVersion == expected.options.showVersion);
    FUZZ_CHECK(result.options.repoPath == expected.options.repoPath);
    FUZZ_CHECK(result.options.includeRemote == expected.options.includeRemote);
    FUZZ_CHECK(result.options.staleDays == expected.options.staleDays);
  }

  // Every argument is also read as an integer value on its own.
  for (const std::string_view arg : args) {
    // Flags, paths and words are tried here too, which reaches the integer reader without a "-s"
    // in front and covers arguments after the point where option parsing stopped.
    const Result<std::int64_t> got = parseInteger(arg);
    const ModelInteger want = modelInteger(arg);
    if (want.error.empty()) {
      FUZZ_CHECK(got && *got == want.value);
    } else {
      FUZZ_CHECK(!got && got.failureText() == want.error);
    }
    checkDecimal(arg);
  }
  return 0;
}
