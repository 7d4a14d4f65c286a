#pragma once
// The text of a pressed key as the controls' key events carry it: the typed character, or
// for the keys that type nothing the classic control codes (Return 13, Enter 3, Tab 9,
// Backspace 8, Escape 27, arrows 28 to 31, ...). Empty for a key that has neither, such as
// a modifier pressed alone.
#include <QString>

class QKeyEvent;

QString KeyText(const QKeyEvent& event);
