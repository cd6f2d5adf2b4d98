// What the journey needs beyond the shared test support: answering a file dialog, reading a
// PDF's text back, reading a CSV file, and picking a row of a list view as the owner does.
#pragma once

#include "common/csvread.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class QTreeView;

// Runs `action`, answering the first file dialog it opens with `file`. Returns whether a
// dialog was answered.
bool answerFileDialog(const QString& file, const std::function<void()>& action);

// The text of a PDF as pdftotext reads it, pages separated by form feeds; nothing when
// pdftotext is not installed.
std::optional<QString> pdfText(const QString& file);

// Whether `phrase` stands in `text` as whole words; runs of white space count as one blank.
bool showsPhrase(const QString& text, const QString& phrase);


// Clicks the row whose first column shows `key`. Returns false when no row shows it.
bool pickRow(QTreeView* view, const QString& key);

// Deletes the windows closed so far, so that a window opened again is the only one of its name.
void flushClosedWindows();
