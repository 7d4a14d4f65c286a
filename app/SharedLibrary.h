#pragma once
// The helper module every part of the system calls: messages, the debug log and money text.
#include <QString>
#include <atomic>
#include <memory>

class Prefs;

namespace SharedLibrary {

// The settings store of the open business; empty until the first business opens.
extern std::shared_ptr<Prefs> Pref;
// Debug mode is on: the log operations write to the debug log.
extern std::atomic<bool> TestMode;

// The platform's line end.
inline const QString EndOfLine = QStringLiteral("\n");

// Debug log ("Tabrix Debug.txt" on the desktop), one line per call, only in debug mode.
void WriteDebug(const QString& text);
void MethodEnter(const QString& name);
void MethodLeave(const QString& name);
QString DebugLogPath();

// Message box with an OK button; the text is also written to the debug log.
void MyMsgBox(const QString& text);
// Question box: OK/Cancel when okCancel, else Yes/No; true for the action button.
bool MyMsgBox(const QString& text, bool okCancel);

QString FormatAsCurrency(double amount, const QString& symbol);
double RoundDoubleToZero(double value);
// An amount to the cent, half away from zero: the amounts an entry computes are stored so,
// and printed lines then add up to the printed totals.
double RoundToCent(double amount);
// A balance as stored: the sum of amounts in cents, which a sum of doubles leaves a hair off
// (1746211.8799998), put back on the cent.
double BalanceOf(double sumOfCents);
bool DeleteNoMatterWhat(const Prefs& prefs);
bool EmailConfigured();
void Increment(int& counter, int step);


}  // namespace SharedLibrary
