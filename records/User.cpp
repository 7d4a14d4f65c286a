#include "records/User.h"

#include "app/FieldCipherText.h"
#include "app/GlobalVariables.h"
#include "app/SharedLibrary.h"
#include "db/SequenceController.h"
#include "platform/TextFold.h"
#include "records/RecordOperation.h"

namespace {

const QString kDuplicateName = QStringLiteral("Username already exists, please use a unique name");
const QString kNotFound = QStringLiteral("User not found in database.");

}  // namespace

const RecordColumns<User>& User::Columns() {
  static const RecordColumns<User> columns{{"user_id", &User::UserID},
                                           {"username", &User::UserName},
                                           {"password", &User::Password},
                                           {"created_by", &User::CreatedBy}};
  return columns;
}

std::unique_ptr<User> User::GetAll(bool* failed) {
  RecordOperation op(QStringLiteral("User.GetAll"));
  op.conn.Query(QStringLiteral("SELECT %1 FROM user ORDER BY username").arg(SelectList(Columns())));
  const bool readFailed = op.ReportFailure(QStringLiteral("Database Error: Could not load Users"));
  if (failed) *failed = readFailed;
  if (readFailed || !op.conn.HasResults()) return nullptr;
  return ReadList(*op.conn.results, Columns());
}

bool User::Create() { return Create(GlobalVariables::ConnController); }

bool User::Create(const std::shared_ptr<ConnectionController>& controller) {
  // The database written to is the one checked, also when it is not the open business's.
  if (UserAlreadyExists(UserName, controller)) {
    SharedLibrary::MyMsgBox(kDuplicateName);
    return false;
  }
  RecordOperation op(QStringLiteral("User.Create"), controller);
  op.conn.Insert(QStringLiteral("user"), InsertRecord(*this, Columns()));
  return !op.ReportFailure(QStringLiteral("Database Error: Could not create user"));
}

bool User::Save() {
  if (UserAlreadyExists(UserName, GlobalVariables::ConnController, UserID)) {
    SharedLibrary::MyMsgBox(kDuplicateName);
    return false;
  }
  const QString failed = QStringLiteral("Database Error: Could not save user");
  RecordOperation op(QStringLiteral("User.Save"));
  op.conn.Query(QStringLiteral("SELECT user_id, username, password FROM user WHERE user_id = ?"), {UserID});
  if (op.ReportFailure(failed)) return false;
  if (!op.conn.HasResults()) {
    SharedLibrary::MyMsgBox(kNotFound);
    return false;
  }
  platform::RecordSet& row = *op.conn.results;
  row.Edit();
  row.SetField(QStringLiteral("username"), UserName);
  row.SetField(QStringLiteral("password"), SharedLibrary::Encrypt(Password));
  // A write-back the database refused is reported, never taken for a saved change.
  if (!row.Update()) {
    op.Report(failed);
    return false;
  }
  return true;
}

bool User::Delete(int id) {
  const QString failed = QStringLiteral("Database Error: Could not delete user");
  RecordOperation op(QStringLiteral("User.Delete"));
  op.conn.Query(QStringLiteral("SELECT user_id FROM user WHERE user_id = ?"), {id});
  if (op.ReportFailure(failed)) return false;
  if (!op.conn.HasResults()) {
    SharedLibrary::MyMsgBox(kNotFound + SharedLibrary::EndOfLine +
                            QStringLiteral("It may have been changed in another Window."));
    return false;
  }
  op.conn.Execute(QStringLiteral("DELETE FROM user WHERE user_id = ?"), {id});
  if (op.ReportFailure(failed)) {
    op.conn.RollBack();
    return false;
  }
  return true;
}

int User::GetNextSequence() {
  if (!GlobalVariables::Sequences) return 0;
  return static_cast<int>(GlobalVariables::Sequences->GetNextSequence(QStringLiteral("user")));
}

bool User::UserAlreadyExists(const QString& name, const std::shared_ptr<ConnectionController>& controller,
                             const platform::Variant& exceptId) {
  RecordOperation op(QStringLiteral("User.UserAlreadyExists"), controller);
  // "user_id IS NOT NULL" holds for every row, so a null exceptId excludes no account.
  // Names are compared composed: "José" typed either way is one name.
  op.conn.Query(QStringLiteral("SELECT COUNT(*) AS users FROM user WHERE nfc(username) = ? AND user_id IS NOT ?"),
                {platform::ComposedText(name), exceptId});
  // An unreadable table does not block the write: the write itself then reports the database.
  if (op.ReportFailure(QStringLiteral("Database Error: Could not check users for duplicates"))) return false;
  return op.conn.HasResults() && op.conn.results->Field(QStringLiteral("users")).Int64Value() > 0;
}

bool User::Load(const QString& userName) {
  RecordOperation op(QStringLiteral("User.Load"));
  // Letter case counts, the way the letters were composed does not: an account stored from a
  // decomposed paste is found by the composed name and the other way round; the account of
  // exactly the typed name comes first.
  op.conn.Query(QStringLiteral("SELECT %1 FROM user WHERE nfc(username) = ?1 ORDER BY username = ?2 DESC, user_id")
                    .arg(SelectList(Columns())),
                {platform::ComposedText(userName), userName});
  if (op.ReportFailure(QStringLiteral("Database Error: Could not load User")) || !op.conn.HasResults()) {
    return false;
  }
  ReadRow(*this, *op.conn.results, Columns());
  return true;
}

bool User::Validate(const QString& typedPassword) const {
  // Enciphering is deterministic, so equal cipher texts mean equal passwords. Passwords are
  // stored composed (NFC); one stored before that may hold its letters decomposed (NFD) or as
  // typed then, so each of those forms of the typed text is tried.
  const QString composed = platform::ComposedText(typedPassword);
  for (const QString& form : {composed, typedPassword, composed.normalized(QString::NormalizationForm_D)}) {
    if (SharedLibrary::Encrypt(form) == Password) return true;
  }
  return false;
}
