#pragma once
// Where the results of a command go and what they are called.
#include "base/title_names.h"

#include <QString>

#include <functional>

namespace snipel {

// The path without the extension of its file name (the folder stays as it is).
QString PathWithoutExtension(const QString& path);

// The result of scene `nr`: base + "-cut" + nr + ext.
QString SceneOutputName(const QString& base, int nr, const QString& ext);

// `stem` + `ext` when no such file exists, else the first of stem-1, stem-2,
// … that is free. Never names an existing file.
QString FirstFreeName(const QString& stem, const QString& ext,
                      const std::function<bool(const QString&)>& exists);
QString FirstFreeName(const QString& stem, const QString& ext);

// True when both paths name the same file: the same file on disk (links
// included) or, for a file not yet there, the same place.
bool SameFile(const QString& a, const QString& b);

// What a command says when one of its results would be the film itself.
inline const QString SelfEncodingRefused = QStringLiteral("Film kann sich nicht selbst codieren.");

// True when any of `targets` is the file `source` (see SameFile): such a
// command must not run, or it would write over the film it reads.
bool WritesOnto(const QStringList& targets, const QString& source);

// The longest file name (in bytes) the usual file systems take.
constexpr int NameMax = 255;

// FirstFreeName of `stem` + `ext`, or of `shortStem` (in the same folder) when
// that name would not fit on the disk: a name of our own never fails where
// the user's name would not.
QString FreeNameThatFits(const QString& stem, const QString& ext, const QString& shortStem);

// A hidden name in the target's folder that a stage writes to before its
// result replaces the target: an aborted or failed run leaves the target as
// it was. A short one of its own when the target's name leaves no room.
QString WorkFileFor(const QString& target);

} // namespace snipel
