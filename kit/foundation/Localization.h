#pragma once

#include <concepts>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

// Translated texts and the user's locale. Translations are plain tables, one file per language
// ("de.strings", "pt_BR.strings") in the tables folder: one "key=value" a line, the first
// unescaped "=" ends the key, "\=", "\n", "\t" and "\\" are escapes, lines starting with "#"
// and empty lines are skipped. The folder is set by the program (or comes from the main
// bundle's resources, "Localization"); without a table a text stands for itself.
// All functions are thread-safe; tables are read once per language, on first use.
class Localization {
public:
    // The user's locale, "de_DE": the test override, else ICU's default (LC_ALL, LC_MESSAGES, LANG).
    static std::string currentLocaleIdentifier();
    static void setCurrentLocaleForTesting(std::optional<std::string> identifier);

    // The language whose table is used: the override, else the language of the current locale.
    // "pt_BR" looks in "pt_BR.strings", then in "pt.strings".
    static std::string currentLanguage();
    static void setLanguage(std::optional<std::string> language);

    // Where the tables are; none means the main bundle's "Localization" resource folder.
    static void setTablesFolder(std::optional<std::filesystem::path> folder);

    // The translation of `key`, or none when the current language's table has none.
    static std::optional<std::string> lookUp(std::string_view key);

    // Forgets the folder, the language, the locale override and every loaded table.
    static void resetForTesting();
};

// The user-visible text in the current language; `comment` tells translators what it is for.
std::string localized(std::string_view text, std::string_view comment);

// One argument of localizedFormat: a text or a number.
class FormatArgument {
public:
    FormatArgument(char const* text) : m_text(text ? text : "") { }
    FormatArgument(std::string_view text) : m_text(text) { }
    FormatArgument(std::string const& text) : m_text(text) { }
    template<std::integral I>
        requires(!std::same_as<I, bool> && !std::same_as<I, char>)
    FormatArgument(I number) : m_kind(Kind::Integer), m_integer(static_cast<long long>(number)) { }
    FormatArgument(double number) : m_kind(Kind::Real), m_real(number) { }

    enum class Kind { Text, Integer, Real };
    Kind kind() const { return m_kind; }
    std::string const& text() const { return m_text; }
    long long integer() const { return m_integer; }
    double real() const { return m_real; }

private:
    Kind m_kind = Kind::Text;
    std::string m_text;
    long long m_integer = 0;
    double m_real = 0;
};

// Fills a format of the platform's kind: "%@" takes the next argument as text, "%d", "%ld",
// "%lld", "%u" and "%lu" take a whole number, "%f", "%lf" and "%g" a real number, "%%" is a
// percent sign, and "%2$@" names an argument by position. Extra arguments are ignored; a
// placeholder without an argument gives nothing; an unknown placeholder stays as written.
std::string formatWithArguments(std::string_view format, std::vector<FormatArgument> const& arguments);

template<typename... Arguments>
std::string localizedFormat(std::string_view format, Arguments const&... arguments)
{
    return formatWithArguments(format, std::vector<FormatArgument> { FormatArgument(arguments)... });
}

}
