#pragma once
// The objects and folders that live as long as the process or as long as a business is open.
#include <QString>
#include <QTimer>
#include <memory>

class ConnectionController;
class SequenceController;

namespace GlobalVariables {

extern QString CurrentUser;       // always empty: the template word "curruser" prints nothing
extern QString TabrixDataFolder;  // paths; empty means "nothing"
extern QString TempPDFInvoices;
extern QString BusinessesFolder;
extern QString BusinessFolder;
extern QString BusinessDatabase;  // holding one is the sign that a business is open
extern std::shared_ptr<ConnectionController> ConnController;
extern std::shared_ptr<SequenceController> Sequences;
extern std::unique_ptr<QTimer> tmrRecurringCheck;
extern std::unique_ptr<QTimer> tmrConnectionCheck;

// Releases and empties every global; run at process end, before the event loop goes.
void ReleaseAll();

}  // namespace GlobalVariables
