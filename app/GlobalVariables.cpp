#include "app/GlobalVariables.h"

#include "db/ConnectionController.h"
#include "db/SequenceController.h"

namespace GlobalVariables {

QString CurrentUser;
QString TabrixDataFolder;
QString TempPDFInvoices;
QString BusinessesFolder;
QString BusinessFolder;
QString BusinessDatabase;
std::shared_ptr<ConnectionController> ConnController;
std::shared_ptr<SequenceController> Sequences;
std::unique_ptr<QTimer> tmrRecurringCheck;
std::unique_ptr<QTimer> tmrConnectionCheck;

void ReleaseAll() {
  tmrConnectionCheck.reset();
  tmrRecurringCheck.reset();
  Sequences.reset();
  ConnController.reset();
  CurrentUser.clear();
  TabrixDataFolder.clear();
  TempPDFInvoices.clear();
  BusinessesFolder.clear();
  BusinessFolder.clear();
  BusinessDatabase.clear();
}

}  // namespace GlobalVariables
