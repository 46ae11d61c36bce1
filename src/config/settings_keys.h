/*
 * Holds the exact strings under which the user's settings stand in the settings file: the section
 * names first, then the key names in their own namespace, grouped by section. Being inline, each
 * constant is one object for the whole program, however many sources include it. A spelling here
 * is part of the stored format: with a changed string, a value kept under the old one is no longer
 * found and its reader falls back to the default.
 */
#pragma once
// Section and key names of the settings file.
#include <QString>

namespace snipel {

inline const QString SecSettings = QStringLiteral("settings");
inline const QString SecDirectories = QStringLiteral("directories");
inline const QString SecVTOptions = QStringLiteral("VT-Options");
inline const QString SecProcAmp = QStringLiteral("ProcAmp");
// Cut lists of other programs offered once: a key per file, its time.
inline const QString SecOfferedCutLists = QStringLiteral("angebotene Schnittlisten");

namespace key {
// "settings"
inline const QString BoundsRect = QStringLiteral("boundsrect");
// Some keys start with a capital and others are all lower case; the constant's own name tells
// nothing about the stored spelling.
inline const QString SchnittsteuerungZeigen = QStringLiteral("SchnittsteuerungZeigen");
inline const QString FitVideoForm = QStringLiteral("fitVideoForm");
inline const QString VideoKonvertierungsmode = QStringLiteral("VideoKonvertierungsmode");
inline const QString AudioKonvertierungsmode = QStringLiteral("AudioKonvertierungsmode");
inline const QString SchnittePruefen = QStringLiteral("SchnittePruefen");
inline const QString Kapitelmarken = QStringLiteral("Kapitelmarken");
inline const QString WerbungMitComskip = QStringLiteral("WerbungMitComskip");
inline const QString Wellenform = QStringLiteral("Wellenform");
inline const QString Zuletztgesehen = QStringLiteral("zuletztgesehen");
inline const QString ProcessId = QStringLiteral("processid");
// "directories"
inline const QString FFmpegPath = QStringLiteral("ffmpegpath");
// The folder and the choice to use it are separate keys, so the folder can stay stored while the
// choice is off.
inline const QString SpeicherortDef = QStringLiteral("speicherortDef");
inline const QString Speicherortfest = QStringLiteral("speicherortfest");
// "VT-Options"
inline const QString TextPos = QStringLiteral("textpos");
// The stored key has an umlaut and a sharp s where the constant's name has "oe" and "ss", so this
// source has to be read as UTF-8 for the key to match.
inline const QString TextGroesse = QStringLiteral("textgröße");
inline const QString ZeitVon = QStringLiteral("zeitvon");
inline const QString ZeitBis = QStringLiteral("zeitbis");
inline const QString TextBox = QStringLiteral("textbox");
inline const QString Transparenz = QStringLiteral("transparenz");
inline const QString FontColor = QStringLiteral("fontcolor");
inline const QString BoxFarbe = QStringLiteral("boxfarbe");
inline const QString FontName = QStringLiteral("fontname");
inline const QString Abstand = QStringLiteral("abstand");
// "ProcAmp"
inline const QString Brightness = QStringLiteral("Brightness");
inline const QString Contrast = QStringLiteral("Contrast");
inline const QString Hue = QStringLiteral("Hue");
inline const QString Saturation = QStringLiteral("Saturation");
} // namespace key

} // namespace snipel
