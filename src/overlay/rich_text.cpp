/*
 * Converts the overlay text to and from RTF. Reading walks the bytes once: read() splits them into
 * groups, escapes and plain characters, control() acts on control words, and put() sends each
 * character to the text, the font table or nowhere, depending on the state of the innermost group.
 * Font and colour tables must come before the words that refer to them, because references are
 * resolved at once. Writing emits one fixed header and then the text, in a form the reader turns
 * back into the same lines.
 */
#include "overlay/rich_text.h"

#include <QFile>
#include <QList>
#include <QMap>
#include <QStringDecoder>

#include <algorithm>
#include <array>

namespace snipel {

namespace {

// Windows-1252 where it differs from Latin-1 (0x80..0x9F); 0: unused.
constexpr std::array<char16_t, 32> Cp1252High{
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// 0x80 gives U+20AC, the euro sign; 0xE4 lies outside the table and stays U+00E4, as does an
// unused slot such as 0x81, which becomes U+0081.
QChar fromCp1252(int byte) {
    if (byte >= 0x80 && byte < 0xA0 && Cp1252High[byte - 0x80] != 0)
        return QChar(Cp1252High[byte - 0x80]);
    return QChar(byte);
}

// Destinations whose text is not the document's.
bool skipped(const QByteArray& word) {
    static const QList<QByteArray> words{
        "fonttbl",      "colortbl", "stylesheet", "info",      "pict",      "object",
        "header",       "footer",   "footnote",   "listtable", "themedata", "datastore",
        "latentstyles", "rsidtbl",  "generator",  "xmlnstbl",  "mmathPr"};
    return words.contains(word);
}

// Keeps a reference to the bytes, so they must outlive the reader. One object reads one document,
// since position, tables and result are not reset.
class Reader {
public:
    explicit Reader(const QByteArray& d) : d_(d) {}

    RichText read() {
        stack_.append(State{});
        while (i_ < d_.size()) {
            const char c = d_[i_++];
            if (c == '{') {
                // A group starts with a copy of its parent's state, and dropping it at the closing
                // brace undoes skip, table and uc together.
                stack_.append(stack_.last());
            } else if (c == '}') {
                // The outermost state stays, so a surplus closing brace does no harm and
                // stack_.last() is valid throughout.
                if (stack_.size() > 1)
                    stack_.removeLast();
            } else if (c == '\\') {
                escape();
            } else if (c != '\r' && c != '\n') {
                // The cast keeps bytes from 0x80 up positive where char is signed; fromCp1252
                // expects 0 to 255.
                put(fromCp1252(static_cast<unsigned char>(c)));
            }
        }
        // The last paragraph's end is no line of its own.
        if (endsWithPar_ && out_.text.endsWith(u'\n'))
            out_.text.chop(1);
        return out_;
    }

private:
    enum class Table { None, Fonts, Colours };
    struct State {
        bool skip = false;
        Table table = Table::None;
        int uc = 1;
    };

    static bool letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static bool digit(char c) { return c >= '0' && c <= '9'; }

    void escape() {
        if (i_ >= d_.size())
            return;
        const char n = d_[i_];
        if (n == '\\' || n == '{' || n == '}') {
            ++i_;
            put(QChar(n));
        } else if (n == '\'') {
            bool ok = false;
            // Two hex digits follow the quote: \'80 becomes the euro sign. Bad digits are passed
            // over without text. Near the end of the data i_ may go past the size, which the
            // bounds checks here and in read() allow for.
            const int byte = d_.mid(i_ + 1, 2).toInt(&ok, 16);
            i_ += 3;
            if (ok)
                put(fromCp1252(byte));
        } else if (n == '*') {
            ++i_; // a group a reader may leave out: no text, no table entry
            stack_.last().skip = true;
            stack_.last().table = Table::None;
        } else if (n == '~') {
            ++i_;
            put(QChar(0x00A0));
        } else if (n == '_') {
            ++i_;
            put(QChar(0x2011));
        } else if (!letter(n)) {
            ++i_; // "\-" and the like carry no text
        } else {
            QByteArray word;
            while (i_ < d_.size() && letter(d_[i_]))
                word += d_[i_++];
            std::optional<int> param;
            const qsizetype from = i_;
            if (i_ < d_.size() && (d_[i_] == '-' || digit(d_[i_]))) {
                ++i_;
                while (i_ < d_.size() && digit(d_[i_]))
                    ++i_;
                // A lone minus or a number too large for an int gives 0.
                param = d_.mid(from, i_ - from).toInt();
            }
            // One space ends the control word and is not text; a second one would be.
            if (i_ < d_.size() && d_[i_] == ' ')
                ++i_;
            control(word, param);
        }
    }

    void put(QChar ch) {
        if (pendingSkip_ > 0) { // the stand-in after a "\u"
            --pendingSkip_;
            return;
        }
        const State& s = stack_.last();
        // The tables are tested before skip, because their groups carry skip as well and would
        // otherwise stay empty.
        if (s.table == Table::Fonts)
            fontText(ch);
        else if (s.table == Table::Colours && ch == u';')
            colourEnd();
        else if (!s.skip) {
            out_.text += ch;
            endsWithPar_ = false;
        }
    }

    // The order of the tests matters: destinations first, then words inside the tables, then uc,
    // which counts even in skipped groups, and only then the words that change the text or its
    // look.
    void control(const QByteArray& word, std::optional<int> param) {
        State& s = stack_.last();
        if (word == "fonttbl" || word == "colortbl") {
            s.skip = true;
            s.table = word == "fonttbl" ? Table::Fonts : Table::Colours;
            return;
        }
        if (skipped(word)) {
            s.skip = true;
            return;
        }
        if (s.table == Table::Colours) {
            // Clamped so that no component spills into its neighbour when colourEnd() shifts them
            // together.
            const int v = std::clamp(param.value_or(0), 0, 255);
            if (word == "red")
                red_ = v;
            else if (word == "green")
                green_ = v;
            else if (word == "blue")
                blue_ = v;
            return;
        }
        if (s.table == Table::Fonts) {
            if (word == "f")
                fontNumber_ = param.value_or(0);
            return;
        }
        if (word == "uc") {
            s.uc = std::max(0, param.value_or(1));
            return;
        }
        if (s.skip)
            return;
        pendingSkip_ = 0;
        if (word == "par" || word == "line") {
            out_.text += u'\n';
            endsWithPar_ = true;
        } else if (word == "tab") {
            out_.text += u'\t';
            endsWithPar_ = false;
        } else if (word == "u" && param) {
            out_.text += QChar(static_cast<char16_t>(*param < 0 ? *param + 65536 : *param));
            endsWithPar_ = false;
            pendingSkip_ = s.uc;
        } else if (word == "f" && param && out_.fontName.isEmpty()) {
            // An unknown font number gives an empty name, so a later \f can still supply one.
            out_.fontName = fonts_.value(*param);
        } else if (word == "fs" && param && out_.pointSize == 0) {
            // RTF counts in half points: \fs54 is 27 points, and \fs25 is cut to 12.
            out_.pointSize = *param / 2;
        } else if (word == "cf" && param && !out_.colour && *param > 0 &&
                   *param < colours_.size()) {
            out_.colour = colours_.at(*param);
        }
    }

    // Collects a name up to the semicolon and files it under the number of the latest \f.
    void fontText(QChar ch) {
        if (ch == u';') {
            fonts_.insert(fontNumber_, fontName_.trimmed());
            fontName_.clear();
        } else {
            fontName_ += ch;
        }
    }

    // Runs at each semicolon: ";\red255\green128\blue0;" first adds the empty entry 0, then
    // 0xFF8000 as entry 1.
    void colourEnd() {
        colours_.append(static_cast<quint32>((red_ << 16) | (green_ << 8) | blue_));
        red_ = green_ = blue_ = 0;
    }

    const QByteArray& d_;
    qsizetype i_ = 0;
    QList<State> stack_;
    int pendingSkip_ = 0;
    RichText out_;
    bool endsWithPar_ = false;
    int fontNumber_ = 0;
    QString fontName_;
    QMap<int, QString> fonts_;
    QList<quint32> colours_; // index 0: the automatic colour, never chosen here
    int red_ = 0, green_ = 0, blue_ = 0;
};

} // namespace

// A text without a colour is written as black. Characters of the font name that would end its
// table entry or open a group are left out, as is everything outside printable ASCII.
QByteArray WriteRtf(const RichText& content) {
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fnil ";
    for (const QChar ch : content.fontName)
        if (ch.unicode() >= 0x20 && ch.unicode() < 0x7F && ch != u';' && ch != u'{' && ch != u'}' &&
            ch != u'\\')
            out += static_cast<char>(ch.unicode());
    out += ";}}";
    const quint32 rgb = content.colour.value_or(0);
    out += QByteArray("{\\colortbl ;\\red") + QByteArray::number((rgb >> 16) & 0xFF) + "\\green" +
           QByteArray::number((rgb >> 8) & 0xFF) + "\\blue" + QByteArray::number(rgb & 0xFF) +
           ";}\n";
    out += "\\pard\\f0\\cf1";
    if (content.pointSize > 0)
        out += "\\fs" + QByteArray::number(content.pointSize * 2);
    out += ' ';
    for (const QChar ch : content.text) {
        const char16_t u = ch.unicode();
        if (u == u'\n')
            out += "\\par\n";
        else if (u == u'\\' || u == u'{' || u == u'}')
            out += QByteArray("\\") + static_cast<char>(u);
        else if (u == u'\t')
            out += "\\tab ";
        else if (u >= 0x20 && u < 0x7F)
            out += static_cast<char>(u);
        else if (u >= 0x20 || u == 0x09)
            // Signed 16 bits, each half of a pair on its own; "?" for readers without Unicode.
            out += "\\u" + QByteArray::number(static_cast<qint16>(u)) + '?';
    }
    // This closing paragraph mark is the one line end that read() takes off again.
    out += "\\par\n}\n";
    return out;
}

std::optional<RichText> ReadRtfFile(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return ReadRtf(f.readAll());
}

RichText ReadRtf(const QByteArray& data) {
    if (!data.startsWith("{\\rtf")) {
        RichText plain;
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // decode() does its work only in this assignment, so hasError() must be asked afterwards.
        plain.text = utf8.decode(data);
        if (utf8.hasError())
            plain.text = QString::fromLatin1(data);
        plain.text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        return plain;
    }
    return Reader(data).read();
}

} // namespace snipel
