#pragma once
// A font for the self-painted controls: the name "System" stands for the application's own
// font; sizes are in pixels.
#include <QFont>
#include <QString>

QFont ControlFont(const QString& name, int pixelSize);
