// What the journey needs beyond the shared test support: answering a file dialog, reading a
// PDF's text back, and reading a CSV file.
#pragma once

#include "common/csvread.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// Runs `action`, answering the first file dialog it opens with `file`. Returns whether a
// dialog was answered.
bool answerFileDialog(const QString& file, const std::function<void()>& action);

// The text of a PDF as pdftotext reads it, pages separated by form feeds; nothing when
// pdftotext is not installed.
std::optional<QString> pdfText(const QString& file);

// Whether `phrase` stands in `text` as whole words; runs of white space count as one blank.
bool showsPhrase(const QString& text, const QString& phrase);
