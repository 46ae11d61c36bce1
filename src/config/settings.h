#pragma once
// The user's settings, one typed accessor per key: its section, its type and
// its default stand here and nowhere else. Where a key is read with two
// defaults on purpose, it has two named readers. Every read goes to the file,
// as every write does; only the ffmpeg location is kept, resolved when the
// settings are made and again whenever its folder is written through here.
#include "config/locations.h"

#include <QObject>
#include <QString>

namespace snipel {

enum class SettingKey {
    BoundsRect,
    SchnittsteuerungZeigen,
    FitVideoForm,
    VideoKonvertierungsmode,
    AudioKonvertierungsmode,
    SchnittePruefen,
    Kapitelmarken,
    WerbungMitComskip,
    Wellenform,
    Zuletztgesehen,
    ProcessId,
    FFmpegPath,
    SpeicherortDef,
    Speicherortfest,
    TextPos,
    TextGroesse,
    ZeitVon,
    ZeitBis,
    TextBox,
    Transparenz,
    FontColor,
    BoxFarbe,
    FontName,
    Abstand,
    ProcAmp,
};

// The overlay's look for a user who has never chosen one: white text on a
// black box at half transparency, readable on any picture. The colours are
// indexes into the overlay's colour list (White and Black there).
inline constexpr int DefaultFontColor = 79;
inline constexpr int DefaultBoxFarbe = 7;
inline constexpr int DefaultTransparenz = 5;

class Settings : public QObject {
    Q_OBJECT
public:
    explicit Settings(Locations locations, QObject* parent = nullptr);

    const Locations& locations() const { return locations_; }
    const QString& SettingsDir() const { return locations_.SettingsDir; }
    const QString& ProgramDir() const { return locations_.ProgramDir; }

    // Where ffmpeg and ffprobe are: the configured folder (trimmed, with its
    // "/"), or the default one; resolved at start and when it is written here.
    const QString& FFmpegDir() const { return ffmpegDir_; }
    QString FFmpegExe() const;
    QString FFprobeExe() const;

    // "settings"
    void setBoundsRect(const QString& bounds);
    bool SchnittsteuerungZeigen() const; // default false
    void setSchnittsteuerungZeigen(bool shown);
    bool fitVideoForm() const; // default false
    void setFitVideoForm(bool fit);
    int VideoKonvertierungsmode() const; // default 0, "schnell"
    void setVideoKonvertierungsmode(int mode);
    // The cuts of a frame-exact result are decoded and compared with the
    // source's frames before it counts as saved.
    bool SchnittePruefen() const; // default true
    void setSchnittePruefen(bool prove);
    // A removal's result gets a chapter at each join.
    bool Kapitelmarken() const; // default false
    void setKapitelmarken(bool marks);
    // "Werbung suchen" asks comskip where it is installed.
    bool WerbungMitComskip() const; // default true
    void setWerbungMitComskip(bool comskip);
    // The strip shows the sound's waveform (made once per film).
    bool Wellenform() const; // default true
    void setWellenform(bool shown);
    int AudioKonvertierungsmode() const; // default 0
    void setAudioKonvertierungsmode(int mode);
    // The video loaded last: the user's home folder when none is kept, or
    // empty in zuletztgesehenStored(), which tells what the file holds.
    QString zuletztgesehen() const;
    QString zuletztgesehenStored() const;
    void setZuletztgesehen(const QString& path);
    void setProcessId(qint64 pid);

    // "directories"
    // The ffmpeg folder as the settings name it, trimmed; the default folder
    // when they name none.
    QString ffmpegpath() const;
    void setFFmpegPath(const QString& folder);
    // The fixed output folder: the user's home folder when none is set, or
    // `fallback` for the commands that fall back to another folder.
    QString speicherortDef() const;
    QString speicherortDefOr(const QString& fallback) const;
    void setSpeicherortDef(const QString& folder);
    // Whether every result goes to the fixed folder: the scene commands take
    // a missing value for yes, the naming of whole-film results and the
    // settings dialog for no.
    bool speicherortfestForScenes() const;
    bool speicherortfest() const;
    void setSpeicherortfest(bool fixed);

    // "VT-Options", the text overlay
    int textpos() const; // default 5
    void setTextpos(int index);
    QString textgroesse() const; // default "18"
    void setTextgroesse(const QString& size);
    QString zeitvon() const; // default "0"
    void setZeitvon(const QString& seconds);
    QString zeitbis() const; // default "0"
    void setZeitbis(const QString& seconds);
    QString textbox() const; // default "1"; written as a number
    void setTextbox(int box);
    int transparenz() const; // default DefaultTransparenz
    void setTransparenz(int index);
    int fontcolor() const; // default DefaultFontColor
    void setFontcolor(int index);
    int boxfarbe() const; // default DefaultBoxFarbe
    void setBoxfarbe(int index);
    int fontname() const; // default 0
    void setFontname(int index);
    QString abstand() const; // default "10"
    void setAbstand(const QString& pixels);

    // "ProcAmp": a picture value by its name ("Brightness", "Contrast",
    // "Hue", "Saturation"); the default is the renderer's current value.
    // "angebotene Schnittlisten": whether the cut list `file`, as last
    // changed at `modified` (ms since the epoch), has been offered.
    bool cutListOffered(const QString& file, qint64 modified) const;
    void setCutListOffered(const QString& file, qint64 modified);

    float procAmp(const QString& name, float def) const;
    bool setProcAmp(const QString& name, double value);

Q_SIGNALS:
    void changed(snipel::SettingKey key);

private:
    void resolveFFmpeg();

    Locations locations_;
    QString ffmpegDir_;
};

} // namespace snipel
