#pragma once

// Every corpus page loaded once for all the corpus tests of the program and
// read while it is shown: the page document as parsed with choices off and
// with choices on, each followed at once by an independent reading of the
// same DOM.

#include "page/pagedocument.h"

#include <QList>
#include <QString>
#include <QVariantMap>

struct CorpusReading {
    QString page; // file name
    // [0] with choices off, [1] with choices on.
    HtmlDocument document[2];
    // "lists": each form's text fields (and with choices its choices, and the
    // fields outside forms as one more entry); "choices": how many choices.
    QVariantMap independent[2];
};

// Loads the corpus on the first call; a page that cannot be read fails the
// calling test and is left out.
const QList<CorpusReading> &CorpusReadings();
