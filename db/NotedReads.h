#pragma once
// A file layer for checking a database: it notes each read the disk refused. The engine turns
// some refused reads into "the database disk image is malformed" (a schema or a page it could
// not read looks damaged to it); a check through this layer knows the read failed, so a
// failing disk is never taken for a damaged business.
namespace NotedReads {

// The name of the layer to open a database through (made once, never the default layer).
const char* Layer();
// Forgets the reads noted on this thread.
void Clear();
// The engine's code of the first read refused on this thread since Clear; 0 when none was.
int FirstRefused();

}  // namespace NotedReads
