#pragma once
// Lets the caller of a write follow its progress, cancel it and hear of its failure.
class PDFDocumentException;

class PDFWriteEventListener {
public:
  virtual ~PDFWriteEventListener() = default;
  // Called after every object with the fraction written; True cancels the write.
  virtual bool WriteProgress(double fraction) = 0;
  // Called with the first PDFDocumentException of the write.
  virtual void WriteFailed(const PDFDocumentException& error) = 0;
};
