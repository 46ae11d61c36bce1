/*
 * Reads and writes single settings in an INI text file, parsing the file afresh on each call and
 * caching nothing. The readers go through readValue(), the writers through writeValue(), which
 * changes one line and writes the whole file back. Writers take turns on one mutex; readers take
 * none and rely on the file being replaced by a rename. Section and key names match regardless of
 * case, and a reader falls back to the caller's default when the key is missing or its number does
 * not parse.
 */
#include "config/ini_store.h"

#include "base/title_names.h"
#include "base/whole_file.h"
#include "config/locations.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringDecoder>
#include <QStringList>

#include <mutex>
#include <optional>

namespace snipel {
namespace {

// Serialises read-modify-write cycles of this process, so that two threads
// writing different keys never drop each other's value.
std::mutex& fileMutex() {
    static std::mutex m;
    return m;
}

bool sameName(QStringView a, QStringView b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The name is a view into `line`, which must outlive it unchanged. "[ Main ]" gives "Main"; "[]"
// gives an empty name, not nullopt.
std::optional<QStringView> sectionName(QStringView line) {
    const QStringView t = line.trimmed();
    if (t.size() >= 2 && t.front() == u'[' && t.back() == u']')
        return t.sliced(1, t.size() - 2).trimmed();
    return std::nullopt;
}

// A key line "name=value": the name is trimmed, the value kept as written.
bool splitKeyLine(QStringView line, QStringView& name, QStringView& value) {
    // Only the first "=" splits: "a=b=c" gives "a" and "b=c". A line starting with "=" has no name
    // and is no key line.
    const qsizetype eq = line.indexOf(u'=');
    if (eq <= 0 || line.trimmed().startsWith(u';'))
        return false;
    name = line.first(eq).trimmed();
    value = line.sliced(eq + 1);
    return !name.isEmpty();
}

// Missing and Failed are kept apart for writeValue(): it starts a new file for the one and gives
// up on the other.
enum class Load { Ok, Missing, Failed };

Load loadLines(const QString& path, QStringList& lines) {
    QFile f(path);
    if (!f.exists())
        return Load::Missing;
    if (!f.open(QIODevice::ReadOnly))
        return Load::Failed;
    QByteArray data = f.readAll();
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    // An older file may hold Latin-1 umlauts: read it so, and the next write
    // keeps them (as UTF-8) instead of replacing them.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(data);
    if (utf8.hasError())
        text = QString::fromLatin1(data);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines = text.split(u'\n');
    // The piece after the final line end is no line. writeValue() puts that end back, so repeated
    // writes do not add blank lines.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return Load::Ok;
}

std::optional<QString> readValue(const QString& folder, const QString& section,
                                 const QString& key) {
    QStringList lines;
    if (loadLines(IniFilePath(folder), lines) != Load::Ok)
        return std::nullopt;
    bool inSection = false;
    for (const QString& line : lines) {
        if (auto s = sectionName(line)) {
            // A section that occurs twice is searched in both places; the first matching key wins.
            inSection = sameName(*s, section);
            continue;
        }
        QStringView name, value;
        if (inSection && splitKeyLine(line, name, value) && sameName(name, key))
            return value.toString();
    }
    return std::nullopt;
}

bool writeValue(const QString& folder, const QString& section, const QString& key,
                const QString& value) {
    // A line break in a value would add lines of its own to the file.
    if (value.contains(u'\n') || value.contains(u'\r') || key.contains(u'=') ||
        key.contains(u'\n') || section.contains(u'\n') || section.contains(u']'))
        return false;

    // Held from loading to renaming: a second writer must load the file with this change already
    // in it.
    std::lock_guard lock(fileMutex());
    const QString path = IniFilePath(folder);
    QStringList lines;
    if (loadLines(path, lines) == Load::Failed)
        return false; // never replace a file we could not read

    const QString newLine = key + u'=' + value;
    qsizetype sectionLine = -1;
    // Where a new key goes: after the section's last non-blank line, ahead of the blank lines
    // before the next section. With "[A]" at 0, "x=1" at 1, a blank at 2 and "[B]" at 3 it ends as
    // 2.
    qsizetype insertAt = -1;
    bool done = false;
    for (qsizetype i = 0; i < lines.size() && !done; ++i) {
        if (auto s = sectionName(lines[i])) {
            // A later section of the same name is not looked at; the key then goes into the first
            // one, where readValue() meets it first.
            if (sectionLine >= 0)
                break; // past the end of our section
            if (sameName(*s, section)) {
                sectionLine = i;
                insertAt = i + 1;
            }
            continue;
        }
        if (sectionLine < 0)
            continue;
        QStringView name, v;
        if (splitKeyLine(lines[i], name, v)) {
            if (sameName(name, key)) {
                // The key keeps the spelling it has in the file.
                lines[i] = lines[i].left(lines[i].indexOf(u'=') + 1) + value;
                done = true;
            } else {
                insertAt = i + 1;
            }
        } else if (!lines[i].trimmed().isEmpty()) {
            insertAt = i + 1;
        }
    }
    if (!done) {
        if (sectionLine >= 0) {
            lines.insert(insertAt, newLine);
        } else {
            // A blank line sets the new section off from what is there; an empty or new file gets
            // none.
            if (!lines.isEmpty() && !lines.back().trimmed().isEmpty())
                lines.append(QString());
            lines.append(u'[' + section + u']');
            lines.append(newLine);
        }
    }

    // Written beside the old file and renamed over it: an interrupted or
    // failed write leaves the previous file whole.
    return WriteWholeFile(path, (lines.join(u'\n') + u'\n').toUtf8());
}

std::optional<qint64> parseInteger(const QString& text) {
    const QString t = text.trimmed();
    bool ok = false;
    qint64 v = 0;
    // "0x1F" gives 31; without the prefix only decimal digits count.
    if (t.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive))
        v = t.mid(2).toLongLong(&ok, 16);
    else
        v = t.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return v;
}

QLocale numberLocale() {
    QLocale l; // the user's locale, or the default a test has set
    // Numbers are written without group separators and refused with them: under a German locale
    // "1.234" is an error, not 1234.
    l.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return l;
}

} // namespace

QString IniFilePath(const QString& folder) {
    return WithSlash(folder) + IniFileName;
}

QString SetAsideDamagedIniFile(const QString& folder) {
    const QString path = IniFilePath(folder);
    const QFileInfo info(path);
    // A folder in the file's place can never be read as settings, so it is moved away too.
    bool damaged = info.isDir();
    if (!damaged && info.isFile()) {
        // Only the first 1 MiB is searched. The file closes at the end of this block, before the
        // rename below.
        QFile f(path);
        // Text has no zero bytes; a file with them is no settings file.
        damaged = f.open(QIODevice::ReadOnly) && f.read(1 << 20).contains('\0');
    }
    if (!damaged)
        return {};
    QString aside = path + QStringLiteral(".beschädigt");
    // Earlier set-aside files are kept: the next names end in "-2", "-3" and so on.
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = path + QStringLiteral(".beschädigt-%1").arg(n);
    if (!QFile::rename(path, aside))
        return QStringLiteral("Die Einstellungsdatei ist beschädigt und kann nicht beiseite "
                              "gelegt werden:\n") +
               path +
               QStringLiteral("\nEs gelten die Grundeinstellungen; Änderungen werden "
                              "nicht gespeichert.");
    return QStringLiteral("Die Einstellungsdatei war beschädigt und liegt nun hier:\n") + aside +
           QStringLiteral("\nEs gelten die Grundeinstellungen.");
}

QString RepairReadString(QString s) {
    if (!s.contains(QChar(0xC3)))
        return s;
    // Undoes UTF-8 that was once read as Latin-1. An "ä" (228) is stored as the bytes C3 A4 and
    // then shows as two characters; at c = 228 the pattern is C3 and 164, and the pair becomes one
    // "ä" again.
    for (int c = 161; c <= 255; ++c) {
        const QChar pattern[2] = {QChar(0xC3), QChar(c - 64)};
        const QChar with(c);
        s.replace(pattern, 2, &with, 1, Qt::CaseSensitive);
    }
    return s;
}

QString IniReadString(const QString& folder, const QString& section, const QString& key,
                      const QString& def) {
    // The default passes through the repair as well.
    return RepairReadString(readValue(folder, section, key).value_or(def));
}

void IniWriteString(const QString& folder, const QString& section, const QString& key,
                    const QString& value) {
    writeValue(folder, section, key, value);
}

bool IniReadBool(const QString& folder, const QString& section, const QString& key, bool def) {
    // Any number but 0 counts as true; a word such as "true" does not parse and gives `def`.
    return IniReadInteger(folder, section, key, def ? 1 : 0) != 0;
}

void IniWriteBool(const QString& folder, const QString& section, const QString& key, bool value) {
    writeValue(folder, section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

int IniReadInteger(const QString& folder, const QString& section, const QString& key, int def) {
    const auto text = readValue(folder, section, key);
    if (!text)
        return def;
    const auto v = parseInteger(*text);
    // Checked before the cast: a value beyond 32 bits gives the default instead of a wrapped
    // number.
    if (!v || *v < INT32_MIN || *v > INT32_MAX)
        return def;
    return static_cast<int>(*v);
}

bool IniWriteInteger(const QString& folder, const QString& section, const QString& key, int value) {
    return writeValue(folder, section, key, QString::number(value));
}

float IniReadFloat(const QString& folder, const QString& section, const QString& key, float def) {
    const auto text = readValue(folder, section, key);
    if (!text)
        return def;
    bool ok = false;
    const double v = numberLocale().toDouble(text->trimmed(), &ok);
    return ok ? static_cast<float>(v) : def;
}

bool IniWriteFloat(const QString& folder, const QString& section, const QString& key,
                   double value) {
    // Fifteen digits show a widened float as it is: 0.1f is written as 0.100000001490116 and reads
    // back as the same float.
    return writeValue(folder, section, key, numberLocale().toString(value, 'g', 15));
}

} // namespace snipel
