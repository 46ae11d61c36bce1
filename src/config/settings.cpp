/*
 * Gives typed access to the settings file: getters read their value from it at each call, with a
 * default for what is missing or malformed, and setters write theirs at once. Only the ffmpeg
 * folder is kept in memory, worked out at construction and again when setFFmpegPath() stores
 * another. The setters, except the one for offered cut lists, then emit changed() with the key
 * alone, so a listener fetches the new value through the getter. They emit it even when the value
 * is the same as before.
 */
#include "config/settings.h"

#include "config/ffmpeg_locator.h"
#include "config/ini_store.h"
#include "config/paths.h"
#include "config/settings_keys.h"

#include <QCryptographicHash>

namespace snipel {

Settings::Settings(Locations locations, QObject* parent)
    : QObject(parent), locations_(std::move(locations)) {
    // Reads through the settings and program folders, so locations_ must be set by now.
    resolveFFmpeg();
}

void Settings::resolveFFmpeg() {
    // A stored "/opt/ff" becomes "/opt/ff/", from which FFmpegExe() makes "/opt/ff/ffmpeg". The
    // default is an argument, so the search for ffmpeg runs even when the file names a folder.
    ffmpegDir_ = FFmpegDirFrom(IniReadString(SettingsDir(), SecDirectories, key::FFmpegPath,
                                             DefaultFFmpegDir(ProgramDir())));
}

QString Settings::FFmpegExe() const {
    return ffmpegDir_ + FFmpegFileName;
}

// Taken from the folder chosen for ffmpeg: the search for a default looks for ffmpeg alone, so
// ffprobe need not be there.
QString Settings::FFprobeExe() const {
    return ffmpegDir_ + FFprobeFileName;
}

// "settings"

void Settings::setBoundsRect(const QString& bounds) {
    IniWriteString(SettingsDir(), SecSettings, key::BoundsRect, bounds);
    // Emitted after the write: a slot that reads the setting back goes to the file and must find
    // the new value there.
    Q_EMIT changed(SettingKey::BoundsRect);
}

bool Settings::SchnittsteuerungZeigen() const {
    return IniReadBool(SettingsDir(), SecSettings, key::SchnittsteuerungZeigen, false);
}

void Settings::setSchnittsteuerungZeigen(bool shown) {
    IniWriteBool(SettingsDir(), SecSettings, key::SchnittsteuerungZeigen, shown);
    Q_EMIT changed(SettingKey::SchnittsteuerungZeigen);
}

bool Settings::SchnittePruefen() const {
    // On by default: a file without this key counts as true, and only a stored false switches it
    // off.
    return IniReadBool(SettingsDir(), SecSettings, key::SchnittePruefen, true);
}

void Settings::setSchnittePruefen(bool prove) {
    IniWriteBool(SettingsDir(), SecSettings, key::SchnittePruefen, prove);
    Q_EMIT changed(SettingKey::SchnittePruefen);
}

bool Settings::Kapitelmarken() const {
    return IniReadBool(SettingsDir(), SecSettings, key::Kapitelmarken, false);
}

void Settings::setKapitelmarken(bool marks) {
    IniWriteBool(SettingsDir(), SecSettings, key::Kapitelmarken, marks);
    Q_EMIT changed(SettingKey::Kapitelmarken);
}

bool Settings::WerbungMitComskip() const {
    return IniReadBool(SettingsDir(), SecSettings, key::WerbungMitComskip, true);
}

void Settings::setWerbungMitComskip(bool comskip) {
    IniWriteBool(SettingsDir(), SecSettings, key::WerbungMitComskip, comskip);
    Q_EMIT changed(SettingKey::WerbungMitComskip);
}

bool Settings::Wellenform() const {
    return IniReadBool(SettingsDir(), SecSettings, key::Wellenform, true);
}

void Settings::setWellenform(bool shown) {
    IniWriteBool(SettingsDir(), SecSettings, key::Wellenform, shown);
    Q_EMIT changed(SettingKey::Wellenform);
}

bool Settings::fitVideoForm() const {
    return IniReadBool(SettingsDir(), SecSettings, key::FitVideoForm, false);
}

void Settings::setFitVideoForm(bool fit) {
    IniWriteBool(SettingsDir(), SecSettings, key::FitVideoForm, fit);
    Q_EMIT changed(SettingKey::FitVideoForm);
}

// The number comes back as stored, with no check against the modes there are; 0 when the key is
// missing or holds no number.
int Settings::VideoKonvertierungsmode() const {
    return IniReadInteger(SettingsDir(), SecSettings, key::VideoKonvertierungsmode, 0);
}

void Settings::setVideoKonvertierungsmode(int mode) {
    IniWriteInteger(SettingsDir(), SecSettings, key::VideoKonvertierungsmode, mode);
    Q_EMIT changed(SettingKey::VideoKonvertierungsmode);
}

int Settings::AudioKonvertierungsmode() const {
    return IniReadInteger(SettingsDir(), SecSettings, key::AudioKonvertierungsmode, 0);
}

void Settings::setAudioKonvertierungsmode(int mode) {
    IniWriteInteger(SettingsDir(), SecSettings, key::AudioKonvertierungsmode, mode);
    Q_EMIT changed(SettingKey::AudioKonvertierungsmode);
}

// Falls back to the home folder, so a caller has a place to start from even before anything was
// stored.
QString Settings::zuletztgesehen() const {
    return IniReadString(SettingsDir(), SecSettings, key::Zuletztgesehen, paths::homeDir());
}

// Same key, but without the home folder as default: an empty result tells that no path is stored,
// which zuletztgesehen() cannot show.
QString Settings::zuletztgesehenStored() const {
    return IniReadString(SettingsDir(), SecSettings, key::Zuletztgesehen, QString());
}

void Settings::setZuletztgesehen(const QString& path) {
    IniWriteString(SettingsDir(), SecSettings, key::Zuletztgesehen, path);
    Q_EMIT changed(SettingKey::Zuletztgesehen);
}

void Settings::setProcessId(qint64 pid) {
    // Qt hands out process ids as 64-bit numbers while the store takes an int; Linux ids fit into
    // one.
    IniWriteInteger(SettingsDir(), SecSettings, key::ProcessId, static_cast<int>(pid));
    Q_EMIT changed(SettingKey::ProcessId);
}

// "directories"

QString Settings::ffmpegpath() const {
    // The folder as the settings hold it, for showing: trimmed, but without the "/" that
    // resolveFFmpeg() adds. It is read afresh, so after an edit of the file by hand it can differ
    // from the folder FFmpegExe() still uses.
    return IniReadString(SettingsDir(), SecDirectories, key::FFmpegPath,
                         DefaultFFmpegDir(ProgramDir()))
        .trimmed();
}

void Settings::setFFmpegPath(const QString& folder) {
    IniWriteString(SettingsDir(), SecDirectories, key::FFmpegPath, folder);
    // Must stand between the write and the signal: it reads the folder back from the file, and a
    // slot that asks for FFmpegExe() must already get the new one.
    resolveFFmpeg();
    Q_EMIT changed(SettingKey::FFmpegPath);
}

QString Settings::speicherortDef() const {
    return speicherortDefOr(paths::homeDir());
}

// Lets the caller choose what stands for a missing entry; speicherortDef() passes the home folder.
QString Settings::speicherortDefOr(const QString& fallback) const {
    return IniReadString(SettingsDir(), SecDirectories, key::SpeicherortDef, fallback);
}

void Settings::setSpeicherortDef(const QString& folder) {
    IniWriteString(SettingsDir(), SecDirectories, key::SpeicherortDef, folder);
    Q_EMIT changed(SettingKey::SpeicherortDef);
}

// Reads the same key as speicherortfest() but with the opposite default. The two differ only while
// no usable value is stored; after setSpeicherortfest() has written one, they agree.
bool Settings::speicherortfestForScenes() const {
    return IniReadBool(SettingsDir(), SecDirectories, key::Speicherortfest, true);
}

bool Settings::speicherortfest() const {
    return IniReadBool(SettingsDir(), SecDirectories, key::Speicherortfest, false);
}

void Settings::setSpeicherortfest(bool fixed) {
    // Stored as the number 1 or 0, unlike the other bool settings, which go through
    // IniWriteBool(); both getters still read it as a bool.
    IniWriteInteger(SettingsDir(), SecDirectories, key::Speicherortfest, fixed ? 1 : 0);
    Q_EMIT changed(SettingKey::Speicherortfest);
}

// "VT-Options"

namespace {

// The type of the default picks the overload: 5 reads an integer, QStringLiteral("18") reads text.
int readVt(const QString& dir, const QString& k, int def) {
    return IniReadInteger(dir, SecVTOptions, k, def);
}

QString readVt(const QString& dir, const QString& k, const QString& def) {
    return IniReadString(dir, SecVTOptions, k, def);
}

} // namespace

int Settings::textpos() const {
    return readVt(SettingsDir(), key::TextPos, 5);
}

void Settings::setTextpos(int index) {
    IniWriteInteger(SettingsDir(), SecVTOptions, key::TextPos, index);
    Q_EMIT changed(SettingKey::TextPos);
}

// A number kept as text: nothing here checks that it is one, so whoever calculates with it must
// convert it and cope with a failure.
QString Settings::textgroesse() const {
    return readVt(SettingsDir(), key::TextGroesse, QStringLiteral("18"));
}

void Settings::setTextgroesse(const QString& size) {
    IniWriteString(SettingsDir(), SecVTOptions, key::TextGroesse, size);
    Q_EMIT changed(SettingKey::TextGroesse);
}

QString Settings::zeitvon() const {
    return readVt(SettingsDir(), key::ZeitVon, QStringLiteral("0"));
}

void Settings::setZeitvon(const QString& seconds) {
    IniWriteString(SettingsDir(), SecVTOptions, key::ZeitVon, seconds);
    Q_EMIT changed(SettingKey::ZeitVon);
}

QString Settings::zeitbis() const {
    return readVt(SettingsDir(), key::ZeitBis, QStringLiteral("0"));
}

void Settings::setZeitbis(const QString& seconds) {
    IniWriteString(SettingsDir(), SecVTOptions, key::ZeitBis, seconds);
    Q_EMIT changed(SettingKey::ZeitBis);
}

// Read as text although setTextbox() takes an int, so callers compare with "1" and not with 1.
QString Settings::textbox() const {
    return readVt(SettingsDir(), key::TextBox, QStringLiteral("1"));
}

void Settings::setTextbox(int box) {
    IniWriteInteger(SettingsDir(), SecVTOptions, key::TextBox, box);
    Q_EMIT changed(SettingKey::TextBox);
}

int Settings::transparenz() const {
    return readVt(SettingsDir(), key::Transparenz, DefaultTransparenz);
}

void Settings::setTransparenz(int index) {
    IniWriteInteger(SettingsDir(), SecVTOptions, key::Transparenz, index);
    Q_EMIT changed(SettingKey::Transparenz);
}

int Settings::fontcolor() const {
    return readVt(SettingsDir(), key::FontColor, DefaultFontColor);
}

void Settings::setFontcolor(int index) {
    IniWriteInteger(SettingsDir(), SecVTOptions, key::FontColor, index);
    Q_EMIT changed(SettingKey::FontColor);
}

int Settings::boxfarbe() const {
    return readVt(SettingsDir(), key::BoxFarbe, DefaultBoxFarbe);
}

void Settings::setBoxfarbe(int index) {
    IniWriteInteger(SettingsDir(), SecVTOptions, key::BoxFarbe, index);
    Q_EMIT changed(SettingKey::BoxFarbe);
}

int Settings::fontname() const {
    return readVt(SettingsDir(), key::FontName, 0);
}

void Settings::setFontname(int index) {
    IniWriteInteger(SettingsDir(), SecVTOptions, key::FontName, index);
    Q_EMIT changed(SettingKey::FontName);
}

QString Settings::abstand() const {
    return readVt(SettingsDir(), key::Abstand, QStringLiteral("10"));
}

void Settings::setAbstand(const QString& pixels) {
    IniWriteString(SettingsDir(), SecVTOptions, key::Abstand, pixels);
    Q_EMIT changed(SettingKey::Abstand);
}

// "ProcAmp"

float Settings::procAmp(const QString& name, float def) const {
    // The name is itself the key within the section, so a new value needs no getter of its own;
    // the caller must use the same name for reading and writing.
    return IniReadFloat(SettingsDir(), SecProcAmp, name, def);
}

bool Settings::setProcAmp(const QString& name, double value) {
    const bool written = IniWriteFloat(SettingsDir(), SecProcAmp, name, value);
    // One key stands for all values of the section: a listener cannot tell which one changed and
    // has to read each it uses. The signal comes even after a failed write; only the result tells
    // of that.
    Q_EMIT changed(SettingKey::ProcAmp);
    return written;
}

namespace {

// A file's path as a key the settings file takes whatever the path holds.
QString offeredKey(const QString& file) {
    // The hash is 40 characters from 0-9 and a-f, so a "=", "]" or line break in a path cannot
    // upset the INI form. It also keeps "/v/A.mp4" and "/v/a.mp4" apart, which as plain keys would
    // be one, since key names compare without regard to case.
    return QString::fromLatin1(
        QCryptographicHash::hash(file.toUtf8(), QCryptographicHash::Sha1).toHex());
}

} // namespace

// True only for the same path with the same modification time. With "1700" stored, a file now at
// 1800 counts as not yet offered; a missing entry reads as empty text, which equals no number.
bool Settings::cutListOffered(const QString& file, qint64 modified) const {
    return IniReadString(SettingsDir(), SecOfferedCutLists, offeredKey(file), {}) ==
           QString::number(modified);
}

void Settings::setCutListOffered(const QString& file, qint64 modified) {
    // A later call for the same path replaces the time, so each path has one entry. A renamed file
    // gets another key and counts as new. No changed() is emitted here.
    IniWriteString(SettingsDir(), SecOfferedCutLists, offeredKey(file), QString::number(modified));
}

} // namespace snipel
