#pragma once
// What a check-and-write of the settings pages gives back: nothing when the
// change went through, else the message to show and the entry the user has
// to correct (the page puts the focus there).

#include <QString>
#include <optional>

template <class Entry>
struct Refusal {
    Entry entry;
    QString message;
};

template <class Entry>
using Verdict = std::optional<Refusal<Entry>>;
