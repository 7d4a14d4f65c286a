#pragma once
// The customers this program's own saves wrote to a business (created, changed, renumbered or
// deleted), counted as they are written. A list that read every customer before them reads
// those few again instead of the whole table; a commit by another program or connection is not
// counted here, and such a list reads the table whole.
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

namespace CustomerChanges {

// A customer number written to the business in file: the new number of a renumbered customer
// and its old one, a created or a deleted one. Any thread.
void Note(const QString& file, const QString& number);
// The count of the notes so far: asked from later with Since.
quint64 Mark();
// The numbers noted for file since mark, each once, in no order; none when more were noted
// since than are kept.
std::optional<QStringList> Since(const QString& file, quint64 mark);

}  // namespace CustomerChanges
