#pragma once
// What every fuzz target shares: a headless application for fonts and pictures, a message
// service that only counts, and a private folder for the files an input becomes.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

namespace fuzz {

// Once per process: the offscreen application, the silent messages, the private home.
void Start();
// The folder the inputs are written into (inside the private home).
QString WorkFolder();
// Called after each input: the process ends without running the destructors of the statics
// made so far (Qt's font caches outlive the font engine's thread storage at exit), which belong
// to the end of the process, not to the code under test.
void SkipTeardownAtExit();
// Writes the bytes to the path, replacing what was there.
void WriteFile(const QString& path, const uint8_t* data, size_t size);

}  // namespace fuzz
