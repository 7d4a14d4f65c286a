#pragma once
// A figure is a text that is read as one whole: an amount, a number, a date, a time or a
// percentage (a digit and no letter). Figures are never broken across lines nor shortened;
// they are drawn smaller instead.
#include <QString>
#include <vector>

namespace FigureText {

bool IsFigure(const QString& text);

// A date written with its month's name ("2 Mar 2026", "Mar 2, 2026", "2. März 2026"): read as
// one whole like a figure, never shortened on screen.
bool IsDate(const QString& text);

// The figures inside a text, as [start, end) spans: a run of digits with what joins them
// ("1,234.56", "2026-03-02", "12:30", "INV-2026-000123", "000 00002"), with a sign or currency
// sign before it and a per cent sign after. A line may break around a figure, never inside one.
struct Span {
  qsizetype start, end;
};
std::vector<Span> Spans(const QString& text);

// The text with each blank inside a figure made a no-break space, so wrapping at blanks keeps
// the figure whole; NoBreaksUndone puts the blanks back.
QString WithFiguresJoined(const QString& text);
QString NoBreaksUndone(const QString& text);

}  // namespace FigureText
