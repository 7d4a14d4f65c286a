#pragma once
// A login account of one business: a user name (letter case counts) and a password stored
// enciphered (FieldCipherText), or empty for an account the import created.
#include "records/RecordColumns.h"

#include <QString>
#include <memory>

class ConnectionController;

class User {
public:
  User() = default;
  ~User() { ReleaseList(NextPtr); }
  User(const User&) = delete;
  User& operator=(const User&) = delete;

  // Inserts the account as it holds it: Password must already be enciphered. Refuses a name
  // that an account of that database already has.
  bool Create(const std::shared_ptr<ConnectionController>& controller);
  // Rewrites name and password of the row with UserID; Password is plain text here and is
  // stored enciphered. Refuses a name that another account already has.
  bool Save();
  // True only when a row with that identifier existed and was deleted.
  bool Delete(int id);
  // The next identifier of the counter "user"; 0 when none could be issued (already reported).
  int GetNextSequence();
  // Reads the account with this name (letter case counts, accents composed or not do not)
  // from the open business's database; false, with no message, when there is none.
  bool Load(const QString& userName);
  // Whether the typed password is the account's password, however its letters are composed.
  bool Validate(const QString& typedPassword) const;
  // Every account ordered by name; nil when there is none or the query failed (failed tells which).
  static std::unique_ptr<User> GetAll(bool* failed = nullptr);
  // Create on the open business's database.
  bool Create();

  QString CreatedBy;
  QString UserName;
  int UserID = 0;
  QString Password;  // as stored: FieldCipherText or empty
  std::unique_ptr<User> NextPtr;
  bool Changed = false;  // in-memory edit mark of the setup window; never stored

protected:
  // Whether an account of the database has this name, composed or not. exceptId (when not null) is
  // an account that may keep the name: the one being saved.
  bool UserAlreadyExists(const QString& name, const std::shared_ptr<ConnectionController>& controller,
                         const platform::Variant& exceptId = {});

private:
  static const RecordColumns<User>& Columns();
};
