// Build-time generator of the message catalogue classes.
//
//   kelmora_l10n_gen <catalogue file> <output folder>
//
// Reads the catalogue (see the comment at the top of messages.catalogue for its form), checks it
// and writes app_localizations.h (the abstract AppLocalizations), app_localizations_<lang>.h/.cpp
// (one implementation per language) and app_localizations_index.h/.cpp (every key with a way to
// call it, for the catalogue's own consistency tests). Any fault in the catalogue is reported as
// "file:line: message" and fails the build; nothing is written then.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The order in which languages are generated, and the set every key must give a text for;
// checkCatalogue reports any that is missing.
const std::vector<std::string> kLanguages = {"cs", "de", "en", "fr", "pl", "uk"};
// Maps a language field to its class-name suffix; parseCatalogue also uses these keys to recognise
// a text field, so a new language must be added to both tables.
const std::map<std::string, std::string> kClassSuffix = {
    {"cs", "Cs"}, {"de", "De"}, {"en", "En"}, {"fr", "Fr"}, {"pl", "Pl"}, {"uk", "Uk"}};

// One declared argument from an args line, e.g. "count:int" gives name count with isInteger true.
struct Argument {
    std::string name;
    bool isInteger = false;
};

// A text is a sequence of literal pieces and argument places.
struct Piece {
    bool isArgument = false;
    std::string value;  // literal UTF-8 text, or the argument's name
};

// One parsed language text; raw keeps the value exactly as written so that 'same' keys can be
// compared, and line is used in fault reports.
struct Text {
    std::vector<Piece> pieces;
    int line = 0;
    std::string raw;
};

// One [key] block: arguments come from args, sameAs and sameLine from a 'same' field, and texts
// are keyed by language code.
struct Message {
    std::string key;
    int line = 0;
    std::vector<Argument> arguments;
    std::string sameAs;
    int sameLine = 0;
    std::map<std::string, Text> texts;
};

// Every fault found so far; parsing and checking keep going after a fault so one run reports them
// all, and main writes nothing while this is non-empty.
std::vector<std::string> g_errors;
// The catalogue path, the prefix of every report.
std::string g_file;

void error(int line, const std::string &message) {
    g_errors.push_back(g_file + ":" + std::to_string(line) + ": " + message);
}

// lowerCamelCase in ASCII: a lowercase letter first, then letters and digits only; "itemCount"
// passes, "Item" and "item_count" fail.
bool isIdentifier(const std::string &s) {
    if (s.empty() || !(s[0] >= 'a' && s[0] <= 'z'))
        return false;
    for (char c : s) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

// Strips spaces and tabs only; an all-blank string gives an empty one.
std::string trim(const std::string &s) {
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos)
        return {};
    const auto e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// Decodes UTF-8 into code points; false on a malformed sequence.
bool decodeUtf8(const std::string &s, std::vector<char32_t> &out) {
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        int extra = 0;
        char32_t cp = 0;
        // The lead byte sets the number of continuation bytes: 110xxxxx one, 1110xxxx two,
        // 11110xxx three; any other lead byte, a stray continuation byte included, fails.
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        for (int k = 1; k <= extra; ++k) {
            // A sequence cut short by the end of the string fails.
            if (i + k >= s.size())
                return false;
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six bits, e.g. C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Values past U+10FFFF and UTF-16 surrogate values are refused.
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        out.push_back(cp);
        i += extra + 1;
    }
    return true;
}

// Splits a value into literal and argument pieces; on the first fault it reports it and returns
// false, and the caller then drops the partly filled text.
bool parseText(const std::string &raw, int line, Text &text) {
    text.raw = raw;
    text.line = line;
    std::string literal;
    auto flush = [&] {
        if (!literal.empty()) {
            text.pieces.push_back({false, literal});
            literal.clear();
        }
    };
    for (size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        // Escapes: \n gives a line break, and \\, \{ and \} give the character itself; any other
        // escape is a fault.
        if (c == '\\') {
            if (i + 1 >= raw.size()) {
                error(line, "a backslash ends the text");
                return false;
            }
            const char n = raw[++i];
            if (n == 'n')
                literal += '\n';
            else if (n == '\\' || n == '{' || n == '}')
                literal += n;
            else {
                error(line, std::string("unknown escape \\") + n);
                return false;
            }
        } else if (c == '{') {
            // A place runs to the next }, so "Hi {name}!" gives the pieces "Hi ", argument name
            // and "!".
            const auto close = raw.find('}', i);
            if (close == std::string::npos) {
                error(line, "an argument place is not closed with }");
                return false;
            }
            const std::string name = raw.substr(i + 1, close - i - 1);
            if (!isIdentifier(name)) {
                error(line, "bad argument place {" + name + "} (write \\{ for a brace)");
                return false;
            }
            // Pending literal text goes out first so the pieces keep their order.
            flush();
            text.pieces.push_back({true, name});
            // The loop's ++i then resumes just past the }.
            i = close;
        } else if (c == '}') {
            error(line, "a lone } (write \\} for a brace)");
            return false;
        } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            error(line, "a control character in the text");
            return false;
        } else {
            literal += c;
        }
    }
    // An empty value yields no pieces at all, which checkCatalogue reports as an empty text.
    flush();
    return true;
}

std::vector<Message> parseCatalogue(const std::string &path) {
    std::vector<Message> messages;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error(0, "cannot read the catalogue");
        return messages;
    }
    std::set<std::string> seenKeys;
    std::string rawLine;
    int lineNo = 0;
    while (std::getline(in, rawLine)) {
        ++lineNo;
        // Drops the '\r' of CRLF line ends.
        if (!rawLine.empty() && rawLine.back() == '\r')
            rawLine.pop_back();
        const std::string line = trim(rawLine);
        // After trimming, blank lines and lines beginning with # are skipped.
        if (line.empty() || line[0] == '#')
            continue;
        if (line.front() == '[') {
            if (line.back() != ']') {
                error(lineNo, "a key line must be [key]");
                continue;
            }
            Message m;
            m.key = line.substr(1, line.size() - 2);
            m.line = lineNo;
            if (!isIdentifier(m.key))
                error(lineNo, "key '" + m.key + "' is not lowerCamelCase");
            // A repeated key is still appended, so the fields under it are not added to the
            // previous message.
            if (!seenKeys.insert(m.key).second)
                error(lineNo, "key '" + m.key + "' appears twice");
            messages.push_back(m);
            continue;
        }
        // The = is looked for in the untrimmed line and only the first one splits, so a value may
        // itself contain =.
        const auto eq = rawLine.find('=');
        if (eq == std::string::npos) {
            error(lineNo, "expected 'field = value'");
            continue;
        }
        if (messages.empty()) {
            error(lineNo, "a field before the first [key]");
            continue;
        }
        Message &m = messages.back();
        const std::string field = trim(rawLine.substr(0, eq));
        std::string value = rawLine.substr(eq + 1);
        // Exactly one space after = is dropped; any further leading or trailing blank is a fault,
        // e.g. "en =  Hi" leaves " Hi" and fails.
        if (!value.empty() && value[0] == ' ')
            value.erase(0, 1);
        if (value != trim(value)) {
            error(lineNo, "the value of '" + field + "' begins or ends with a blank");
            continue;
        }
        if (field == "args") {
            // This test sees an earlier args line only when it declared at least one argument.
            if (!m.arguments.empty()) {
                error(lineNo, "args given twice");
                continue;
            }
            std::istringstream words(value);
            std::string word;
            std::set<std::string> names;
            // Words are split on whitespace, each as name:int or name:text; a bad word is reported
            // and skipped while the rest are still read.
            while (words >> word) {
                const auto colon = word.find(':');
                const std::string name = word.substr(0, colon);
                const std::string type = colon == std::string::npos ? "" : word.substr(colon + 1);
                if (!isIdentifier(name) || (type != "int" && type != "text")) {
                    error(lineNo, "bad argument '" + word + "' (name:int or name:text)");
                    continue;
                }
                // A repeated name is reported but still appended.
                if (!names.insert(name).second)
                    error(lineNo, "argument '" + name + "' given twice");
                m.arguments.push_back({name, type == "int"});
            }
        } else if (field == "same") {
            // A later 'same' line replaces an earlier one without a fault.
            m.sameAs = value;
            m.sameLine = lineNo;
        } else if (kClassSuffix.count(field)) {
            if (m.texts.count(field)) {
                error(lineNo, "a second '" + field + "' text for '" + m.key + "'");
                continue;
            }
            Text t;
            // A text that fails to parse is not stored, so checkCatalogue also reports that
            // language as missing.
            if (parseText(value, lineNo, t))
                m.texts[field] = t;
        } else {
            error(lineNo, "unknown field '" + field + "'");
        }
    }
    return messages;
}

// Checks each message against all six languages and against any key it repeats; a message enters
// byKey only after its own check, so 'same' can name only a key earlier in the file.
void checkCatalogue(const std::vector<Message> &messages) {
    std::map<std::string, const Message *> byKey;
    for (const Message &m : messages) {
        const auto en = m.texts.find("en");
        // The English line-break count is the reference every language must match, English
        // included; en "A\nB" (1) against de "A" (0) fails.
        size_t enBreaks = 0;
        if (en != m.texts.end()) {
            for (const Piece &p : en->second.pieces)
                if (!p.isArgument)
                    enBreaks += std::count(p.value.begin(), p.value.end(), '\n');
        }
        for (const std::string &lang : kLanguages) {
            const auto it = m.texts.find(lang);
            if (it == m.texts.end()) {
                error(m.line, "'" + m.key + "' has no " + lang + " text");
                continue;
            }
            const Text &t = it->second;
            // Parsing leaves no pieces only for an empty value.
            if (t.pieces.empty()) {
                error(t.line, "'" + m.key + "' has an empty " + lang + " text");
                continue;
            }
            std::vector<std::string> places;
            size_t breaks = 0;
            for (const Piece &p : t.pieces) {
                if (p.isArgument)
                    places.push_back(p.value);
                else
                    breaks += std::count(p.value.begin(), p.value.end(), '\n');
                std::vector<char32_t> cps;
                // Only literal pieces are checked; argument names are ASCII by isIdentifier.
                if (!p.isArgument && !decodeUtf8(p.value, cps))
                    error(t.line, "the " + lang + " text of '" + m.key + "' is not valid UTF-8");
            }
            std::vector<std::string> expected;
            for (const Argument &a : m.arguments)
                expected.push_back(a.name);
            // The places must equal the args list exactly: same names, same order, each once; with
            // args a:int b:text, the text "{b} {a}" fails.
            if (places != expected) {
                std::string want, got;
                for (const auto &s : expected)
                    want += " {" + s + "}";
                for (const auto &s : places)
                    got += " {" + s + "}";
                error(t.line, "the " + lang + " text of '" + m.key + "' must use each argument once in the order" +
                                  (want.empty() ? std::string(" (none)") : want) + ", it has" +
                                  (got.empty() ? std::string(" none") : got));
            }
            // Skipped when there is no English text, which is already reported for that message.
            if (en != m.texts.end() && breaks != enBreaks)
                error(t.line, "the " + lang + " text of '" + m.key + "' has " + std::to_string(breaks) +
                                  " line breaks, the English one " + std::to_string(enBreaks));
        }
        if (!m.sameAs.empty()) {
            const auto other = byKey.find(m.sameAs);
            if (other == byKey.end()) {
                error(m.sameLine, "'" + m.key + "' repeats '" + m.sameAs + "', which is not an earlier key");
            } else {
                for (const std::string &lang : kLanguages) {
                    const auto a = m.texts.find(lang);
                    const auto b = other->second->texts.find(lang);
                    // Compared on the raw value as written; a language missing on either side is
                    // skipped here because it is reported elsewhere.
                    if (a != m.texts.end() && b != other->second->texts.end() && a->second.raw != b->second.raw)
                        error(a->second.line, "the " + lang + " text of '" + m.key + "' differs from that of '" +
                                                  m.sameAs + "'");
                }
                // Only the argument counts are compared, not their names or types.
                if (m.arguments.size() != other->second->arguments.size())
                    error(m.sameLine, "'" + m.key + "' and '" + m.sameAs + "' take different arguments");
            }
        }
        // byKey points into messages, which does not change size during the check; a repeated key
        // replaces the earlier entry.
        byKey[m.key] = &m;
    }
}

// A C++ string literal body: ASCII as is, everything else as universal character names, so the
// generated sources compile the same with any source character set.
std::string cppLiteral(const std::string &utf8) {
    // Generation runs only after checkCatalogue found no fault, so every text is valid UTF-8 and
    // the decode result goes untested.
    std::vector<char32_t> cps;
    decodeUtf8(utf8, cps);
    std::string out;
    char buf[16];
    for (char32_t cp : cps) {
        // Backslash, quote and line break get C++ escapes; printable ASCII passes through
        // unchanged.
        if (cp == '\\')
            out += "\\\\";
        else if (cp == '"')
            out += "\\\"";
        else if (cp == '\n')
            out += "\\n";
        else if (cp >= 0x20 && cp < 0x7F)
            out += static_cast<char>(cp);
        else if (cp <= 0xFFFF) {
            std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(cp));
            out += buf;
        } else {
            std::snprintf(buf, sizeof buf, "\\U%08X", static_cast<unsigned>(cp));
            out += buf;
        }
    }
    return out;
}

// Builds the C++ parameters in args order, e.g. count:int name:text gives "qint64 count, const
// QString &name".
std::string parameterList(const Message &m, bool withNames) {
    std::string s;
    for (size_t i = 0; i < m.arguments.size(); ++i) {
        if (i)
            s += ", ";
        s += m.arguments[i].isInteger ? "qint64" : "const QString &";
        if (withNames)
            s += (m.arguments[i].isInteger ? " " : "") + m.arguments[i].name;
    }
    return s;
}

// Heads every generated file.
const char *kBanner = "// Generated by kelmora_l10n_gen from messages.catalogue; edit the catalogue, not this file.\n";

// Emits the abstract class with one pure virtual const member per key in catalogue order, followed
// by the delegate, error type and lookup declarations that app_localizations_lookup.cpp defines.
std::string abstractHeader(const std::vector<Message> &messages) {
    std::ostringstream o;
    o << kBanner << R"(#pragma once
#include <QFuture>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <memory>

#include "utils/errors.h"

class AppLocalizationsDelegate;

// Every text of the interface, one member per key. Each language implements the whole set with
// constant texts; an implementation holds no state. Arguments are put into a text piece by
// piece: integers in plain decimal digits, texts unchanged.
class AppLocalizations {
public:
    virtual ~AppLocalizations() = default;

    // The loader for the language chosen by the application.
    static const AppLocalizationsDelegate delegate;
    // cs, de, en, fr, pl, uk: language codes alone.
    static const QList<QLocale> &supportedLocales();
    static const QStringList &supportedLanguageCodes();

)";
    for (const Message &m : messages)
        o << "    virtual QString " << m.key << "(" << parameterList(m, true) << ") const = 0;\n";
    o << R"(};

// Answers the toolkit's questions about the catalogue: which languages it has and how to load one.
class AppLocalizationsDelegate {
public:
    constexpr AppLocalizationsDelegate() = default;
    // True when the locale's language code (in its current form: "iw" counts as "he") is one of
    // the supported ones. Script and country play no part.
    bool isSupported(const QLocale &locale) const;
    // The result of lookupAppLocalizations, already complete.
    QFuture<std::shared_ptr<const AppLocalizations>> load(const QLocale &locale) const;
    bool shouldReload(const AppLocalizationsDelegate &old) const;
};

// Raised for a language the catalogue does not have; text() is the whole message.
class UnsupportedLocaleError : public KelmoraError {
public:
    explicit UnsupportedLocaleError(const QString &message) : KelmoraError(message) {}
};

// A new implementation for the locale's language; throws UnsupportedLocaleError for any language
// outside supportedLanguageCodes().
std::unique_ptr<AppLocalizations> lookupAppLocalizations(const QLocale &locale);
)";
    return o.str();
}

// Declares the final class for one language overriding every key; the suffix comes from
// kClassSuffix, so "de" gives AppLocalizationsDe.
std::string languageHeader(const std::vector<Message> &messages, const std::string &lang) {
    const std::string cls = "AppLocalizations" + kClassSuffix.at(lang);
    std::ostringstream o;
    o << kBanner << "#pragma once\n#include \"l10n/app_localizations.h\"\n\nclass " << cls
      << " final : public AppLocalizations {\npublic:\n";
    for (const Message &m : messages)
        o << "    QString " << m.key << "(" << parameterList(m, true) << ") const override;\n";
    o << "};\n";
    return o.str();
}

// Defines each member for one language from that language's pieces.
std::string languageSource(const std::vector<Message> &messages, const std::string &lang) {
    const std::string cls = "AppLocalizations" + kClassSuffix.at(lang);
    std::ostringstream o;
    o << kBanner << "#include \"l10n/app_localizations_" << lang << ".h\"\n";
    for (const Message &m : messages) {
        const Text &t = m.texts.at(lang);
        o << "\nQString " << cls << "::" << m.key << "(" << parameterList(m, true) << ") const\n{\n";
        // With no arguments, literal text only flushes at the end and the check rules out an empty
        // text, so the whole text is exactly one literal piece.
        if (m.arguments.empty()) {
            o << "    return QStringLiteral(\"" << cppLiteral(t.pieces.front().value) << "\");\n}\n";
            continue;
        }
        o << "    QString text;\n";
        for (const Piece &p : t.pieces) {
            if (!p.isArgument) {
                o << "    text += QStringLiteral(\"" << cppLiteral(p.value) << "\");\n";
                continue;
            }
            // The argument's type is found by name; integers go through QString::number as plain
            // decimal digits, texts are appended unchanged.
            bool isInteger = false;
            for (const Argument &a : m.arguments)
                if (a.name == p.value)
                    isInteger = a.isInteger;
            if (isInteger)
                o << "    text += QString::number(" << p.value << ");\n";
            else
                o << "    text += " << p.value << ";\n";
        }
        o << "    return text;\n}\n";
    }
    return o.str();
}

// The index header does not depend on the catalogue's content.
std::string indexHeader() {
    std::ostringstream o;
    o << kBanner << R"(#pragma once
#include <QList>
#include <QString>
#include <QVariantList>
#include <functional>

#include "l10n/app_localizations.h"

struct AppLocalizationsArgument {
    QString name;
    bool isInteger = false;
};

// One key of the catalogue with a way to call it by name.
struct AppLocalizationsMessage {
    QString key;
    QList<AppLocalizationsArgument> arguments;
    // Calls the member; integers are read with toLongLong(), texts with toString().
    std::function<QString(const AppLocalizations &, const QVariantList &)> text;
};

// Every key, in catalogue order.
const QList<AppLocalizationsMessage> &appLocalizationsMessages();
)";
    return o.str();
}

// Emits one entry per key with its argument names and types and a lambda calling the member, where
// argument i is read from a.value(i); a list that is too short gives a default QVariant, so 0 or
// an empty text.
std::string indexSource(const std::vector<Message> &messages) {
    std::ostringstream o;
    o << kBanner << "#include \"l10n/app_localizations_index.h\"\n\n"
      << "const QList<AppLocalizationsMessage> &appLocalizationsMessages()\n{\n"
      << "    static const QList<AppLocalizationsMessage> messages = {\n";
    for (const Message &m : messages) {
        o << "        {QStringLiteral(\"" << m.key << "\"), {";
        for (size_t i = 0; i < m.arguments.size(); ++i)
            o << (i ? ", " : "") << "{QStringLiteral(\"" << m.arguments[i].name << "\"), "
              << (m.arguments[i].isInteger ? "true" : "false") << "}";
        // [[maybe_unused]] keeps keys without arguments from warning about the unused list.
        o << "},\n         [](const AppLocalizations &l, [[maybe_unused]] const QVariantList &a) { return l." << m.key
          << "(";
        for (size_t i = 0; i < m.arguments.size(); ++i)
            o << (i ? ", " : "") << "a.value(" << i << ")." << (m.arguments[i].isInteger ? "toLongLong()" : "toString()");
        o << "); }},\n";
    }
    o << "    };\n    return messages;\n}\n";
    return o.str();
}

// Truncates and writes; the stream state is tested after close so that a failed final flush also
// counts as failure.
bool writeFile(const std::string &path, const std::string &content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    out.close();
    if (!out) {
        std::fprintf(stderr, "kelmora_l10n_gen: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

// Exit status: 2 for wrong usage, 1 for catalogue faults or a failed write, 0 on success.
int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: kelmora_l10n_gen <catalogue> <output folder>\n");
        return 2;
    }
    g_file = argv[1];
    const std::vector<Message> messages = parseCatalogue(g_file);
    // An empty catalogue counts as a fault only when reading raised no other fault.
    if (messages.empty() && g_errors.empty())
        error(0, "the catalogue has no keys");
    // Checking still runs after parse faults so that every fault is reported together.
    checkCatalogue(messages);
    if (!g_errors.empty()) {
        for (const std::string &e : g_errors)
            std::fprintf(stderr, "%s\n", e.c_str());
        std::fprintf(stderr, "kelmora_l10n_gen: %zu fault(s) in the catalogue\n", g_errors.size());
        return 1;
    }
    // The output folder must already exist; writeFile does not create it.
    const std::string dir = argv[2];
    // Every file is attempted even after one write fails, because "&& ok" comes after the call and
    // never skips it.
    bool ok = writeFile(dir + "/app_localizations.h", abstractHeader(messages));
    for (const std::string &lang : kLanguages) {
        ok = writeFile(dir + "/app_localizations_" + lang + ".h", languageHeader(messages, lang)) && ok;
        ok = writeFile(dir + "/app_localizations_" + lang + ".cpp", languageSource(messages, lang)) && ok;
    }
    ok = writeFile(dir + "/app_localizations_index.h", indexHeader()) && ok;
    ok = writeFile(dir + "/app_localizations_index.cpp", indexSource(messages)) && ok;
    return ok ? 0 : 1;
}
