#pragma once
// Texts of the customer records that must stay on one line.
#include <QString>

// Each line end ("\r\n", "\r" or "\n") replaced by one blank; nothing else changes.
QString LineEndsToBlanks(const QString& text);
// The lines of a text (an address) on one line, joined by ", "; empty lines left out.
QString LinesJoined(const QString& text);
