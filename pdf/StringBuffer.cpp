#include "pdf/StringBuffer.h"

void StringBuffer::Append(const StringBuffer& other) {
  if (&other == this) {
    const QByteArray copy = mData;
    mData.append(copy);
  } else {
    mData.append(other.mData);
  }
}
