#pragma once
// Where a program run keeps its shop (database, main.ini, logs, backups,
// receipt layouts, banner). A program folder that can be written is the
// shop folder itself, so a copied folder is a whole shop that moves with
// it. An installed program's folder cannot be written: its shop lives in
// the user's data folder ($XDG_DATA_HOME/shoppos, ~/.local/share/shoppos),
// which gets the layouts and the banner from the program folder the first
// time.

#include <QString>

namespace shopfolder {

// The shop folder for a program in `programFolder`, with a trailing '/'.
// `dataHome` is the user's data folder ($XDG_DATA_HOME); empty: the
// system's. Throws std::runtime_error when the user's shop folder cannot be
// made.
QString choose(const QString &programFolder, const QString &dataHome = {});

// True when the program runs from a folder it can write to that is not an
// installed one (a copied, portable program folder).
bool isPortable(const QString &programFolder);

// The file `cmake --install` puts beside the installed program: its folder
// is never the shop, even for a user who may write to it.
QString installedMarker();

} // namespace shopfolder
