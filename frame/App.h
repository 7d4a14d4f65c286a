#pragma once
// The application object: start-up, the opening and closing of a business, switching,
// logging out, the viewers, and the application-level menu commands.
#include "db/DatabaseCopy.h"
#include "frame/Application.h"

#include <QString>
#include <atomic>
#include <functional>
#include <memory>

class OpeningCopy;
class QuietCopies;

class App : public Application {
  Q_OBJECT
public:
  // A message about the books kept in the business's database (InvoiceRunJournal) is shown, and
  // forgotten once the user has closed it; closed by a quit, it stays for the next start. id 0:
  // it could not be kept, and is only shown.
  static void ShowKeptMessage(const QString& text, qint64 id);
  // Every message kept and not yet closed, oldest first.
  static void ShowKeptMessages();
  App(int& argc, char** argv);
  ~App() override;

  // The one application object.
  static App* Instance();

  // Set once at the opening: "Linux" and the window system's name.
  QString Platform;

  // The opening: debug mode, data folder, templates, the business. False when the
  // application must quit (it has told the user why). A quit asked for meanwhile (a signal
  // while a start-up box is open) runs once the event loop does.
  bool Event_Open();
  // Opens the business whose folder GlobalVariables::BusinessFolder holds. ChooseAnother: refused because
  // another copy has it, and the person asked to choose another business (the caller shows the
  // chooser, or stays when it is the chooser).
  enum class Opening { Opened, ChooseAnother, NotOpened };
  Opening OpeningChecks();
  // Quitting: closes the windows (a window may refuse), closes the business, ends the loop.
  bool Quit();
  // Quits once no work runs beneath the current event, if stillWanted (when given) says so then.
  void QuitWhenIdle(std::function<bool()> stillWanted = {});
  void Event_Close();
  void Event_Activate();

  virtual void CreateNewViewer();
  virtual void RefreshViewers(const QString& customerID);

  // Switching and logging out (menu commands).
  void SwitchBusiness();
  bool CloseCurrentBusiness();
  void Logout();
  int GetOpenWindowCount() const;
  // Whether user accounts exist; unreadable tells a table that could not be read from an empty one.
  bool CheckForPassword(bool* unreadable = nullptr) const;
  void ClosingChecks();

  // Shows the login of the open business. Until LoginAccepted, nothing reaches the business's
  // data: no viewer opens, and of the commands only Quit, About and text editing act.
  void ShowLogin();
  void LoginAccepted();
  bool LoginPending() const { return loginPending_; }

  // The support address shown when e-mail is not set up.
  static const QString SupportAddress;
  // The maker's web site, named where templates are to be downloaded.
  static const QString WebAddress;

  // How long a quit lets the closing backups be copied and checked before it leaves the older
  // copies as they are: the rest of the quit fits in the seconds a quit may take.
  static constexpr qint64 kClosingBackupBudgetMs = 3000;

private:
  bool OpenAtStart();
  bool CheckForDataFolder();
  int CheckForBusinessesFolder();
  bool CheckForBusinessFolder(int count);
  void CheckForValidFiles(const QString& folder);
  void CleanupFolderName();
  // Closes every window, front first; false when a window refused to close.
  bool CloseAllWindows();
  void AddMenuHandlers();
  void LastWindowClosed();
  QString PackageInfo() const;
  bool CommandAllowed(const QString& name) const;

  // A quit on a business whose folder does not answer (its network or disk stopped, its mount
  // lost) cannot close it: its closing would wait in the file system, and the process with it.
  // The program then ends at once, saying so, and the next start makes up for the closing.
  void EndIfHomeDoesNotAnswer();
  // Another copy took the business over while this one's folder did not answer: this copy
  // writes nothing more to it and ends.
  void BusinessTakenOver(const QString& why);
  // The business's folder lost its mount or network: nothing more can be read or written there
  // in this session. Said once the work under way has said what became of it, and the program ends.
  void BusinessFolderLost(const QString& why);
  // How long a quit waits for the folder to answer a look.
  static constexpr int kHomeAnswersWithinMs = 3000;

  // Tells what became of a backup of the business: nothing when made, else why not.
  void ReportBackup(DatabaseCopy::Outcome outcome, const QString& database, const QString& backup);

  bool damageReported_ = false;  // the damaged business file was reported
  bool damageFound_ = false;     // damage was found in this business since it opened
  bool keepDamagedAsIs_ = false; // the person chose to quit over going on in the damaged file
  bool closingBusiness_ = false; // the closing steps run
  // The opening backup of the open business, until it is made or the business closes.
  std::unique_ptr<OpeningCopy> openingCopy_;
  // The closing backup made in the user's quiet minutes while the business is open.
  std::unique_ptr<QuietCopies> quietCopies_;
  void StartQuietCopies(const QString& database);
  void TellCopiesBeyondBounds();
  bool closingWindows_ = false;
  bool quitting_ = false;
  bool loginPending_ = false;
  bool starting_ = false;
  bool quitAfterStart_ = false;
};
