#pragma once
// The field encryption wrappers: a text field to its stored form FieldCipherText, and back.
//
// FieldCipherText: Blowfish in CBC mode from the zero vector, no vector appended, under the
// field key; the UTF-8 bytes of the text padded with k bytes of value k to whole blocks (none
// when the byte count is already a multiple of 8); Base64 on one line. The empty text is
// stored as the empty text. Enciphering is deterministic (the login compares stored texts).
#include <QByteArray>
#include <QString>

namespace SharedLibrary {

// The stored form of an enciphered field: one line of Base64, or the empty text.
using FieldCipherText = QString;

// The field key is a setting rather than a key built into the program, so an installation can
// use its own: the environment variable TABRIX_FIELD_KEY holds the key as Base64 text; unset or
// empty, the built-in key serves, so data stored before stays readable.
inline constexpr char kFieldKeyVariable[] = "TABRIX_FIELD_KEY";
inline constexpr char kDefaultFieldKey[] = "ZmR3aK9uTjcwpQ==";  // 10 bytes

// The key bytes, decoded from the setting on every call. A setting that is not strict Base64
// of at least one byte raises std::runtime_error (no field is enciphered under a key the user
// did not mean, nor silently under the built-in one).
QByteArray FieldKey();

// The stored form of a text; the empty text gives the empty text without the cipher.
FieldCipherText Encrypt(const QString& text);

// The text of a stored form; the empty text gives the empty text without the cipher. Line
// ends in the stored form are ignored. Malformed stored text (length not a multiple of 4, not
// Base64, or not a multiple of 8 bytes) shows "Corrupted field data found when trying to
// decode" through MyMsgBox and gives the empty text; nothing is raised. Stored text of a valid
// form made under another key gives other text, undetected.
QString Decrypt(const FieldCipherText& stored);

}  // namespace SharedLibrary
