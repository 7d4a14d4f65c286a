#pragma once
// Where the data of the system lives: the data folder "Tabrix" in the user's data
// location ($XDG_DATA_HOME, by default ~/.local/share) and the fixed names inside it.
#include <QFileInfo>
#include <QString>
#include <QStringList>

namespace DataFolders {

inline const QString DataFolderName = QStringLiteral("Tabrix");
inline const QString BusinessesName = QStringLiteral("Businesses");
inline const QString DeletedBusinessesName = QStringLiteral("Deleted Businesses");
inline const QString TemplatesName = QStringLiteral("Templates");
inline const QString InvoiceTemplatesName = QStringLiteral("Invoice");
inline const QString ReportTemplatesName = QStringLiteral("Report");
inline const QString OtherTemplatesName = QStringLiteral("Other");
inline const QString PDFInvoicesName = QStringLiteral("PDFInvoices");
inline const QString BusinessDatabaseName = QStringLiteral("Business Database");
inline const QString BeforeSuffix = QStringLiteral(".before");
inline const QString AfterSuffix = QStringLiteral(".after");

// The user's data location, made (private to the user) when missing; empty when it
// cannot be had or is not a folder.
QString ApplicationSupportFolder();
// Its child "Tabrix"; empty when there is no data location. Not created here.
QString DataFolder();
// The children of a data folder, and the database file of a business folder.
QString BusinessesFolder(const QString& dataFolder);
QString DeletedBusinessesFolder(const QString& dataFolder);
QString TemplatesFolder(const QString& dataFolder);
QString PDFInvoicesFolder(const QString& dataFolder);
QString BusinessDatabase(const QString& businessFolder);

// A visible folder whose name does not begin with ".": the only items of "Businesses"
// that count as businesses.
bool IsBusinessFolder(const QFileInfo& item);
// The business folders of "Businesses", in name order (names compare exactly).
QStringList BusinessFolders(const QString& businessesFolder);

}  // namespace DataFolders
