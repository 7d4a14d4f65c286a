# Unity builds (TABRIX_UNITY): each library and test program compiles its files in batches, so
# the compiler reads the Qt and GoogleTest headers once a batch rather than once a file.
#
# A file whose file-local names (an anonymous namespace, static functions) clash with another
# file of its target breaks the batch with "redefinition", "conflicting declaration" or
# "ambiguating new declaration" of a `{anonymous}::` name. Rename the name, or list the file
# below: it is then compiled on its own. A whole target can be checked at once by configuring
# with -DCMAKE_UNITY_BUILD_BATCH_SIZE=0 (one batch a target).
set(TABRIX_COMPILE_ALONE
  barcode/BarcodeC39.cpp
  controls/splitter/DirodAzezovozDraw.cpp
  mail/GetEmailPassword.cpp
  pdf/PDFGraphics.cpp
  platform/FileDialogService.cpp
  platform/FileLauncher.cpp
  platform/KeyboardState.cpp
  platform/MessageService.cpp
  platform/ModalRunner.cpp
  platform/RandomSource.cpp
  platform/ScreenService.cpp
  records/ExportDelimited.cpp
  records/ImportMappingWXCustomers.cpp
  records/InvoiceWrite.cpp
  records/SearchHits.cpp
  templates/TemplateFieldFit.cpp
  tests/db/LendTest.cpp
  tests/pdf/PDFShapeTest.cpp
  tests/platform/PrinterSetupTest.cpp
  tests/records/ExportIdentityTest.cpp
  tests/records/SearchHitsTest.cpp
  tests/templates/InvoiceTestSupport.cpp
  tests/templates/outputs/PageSweepTest.cpp
  tests/windows/templateeditor/TemplateEditorLayoutTest.cpp
  tests/windows/templateeditor/TemplateEditorPanelLayoutTest.cpp
  tests/windows/templateeditor/TemplateEditorSaveTest.cpp
  windows/access/MultipleBusinesses.cpp
  windows/access/Users.cpp
  windows/entry/EntryWindowTimeLogs.cpp
  windows/export/Export.cpp
  windows/export/ExportLayout.cpp
  windows/import/Import.cpp
  windows/invoicing/GenerateInvoicesRun.cpp
  windows/payments/InvoiceLookup.cpp
  windows/payments/PaymentRcvdWindow.cpp
  windows/payments/ReceiveInvoices.cpp
  windows/payments/RecurringLookup.cpp
  windows/preferences/Preferences.cpp
  windows/setup/Products.cpp
  windows/setup/SalesReps.cpp
  windows/setup/Taxes.cpp
  windows/templateeditor/TemplateEditorWindow.cpp
  windows/viewer/Viewer.cpp
  windows/welcome/About.cpp
  windows/welcome/EULAWindow.cpp
  windows/welcome/FirstRun.cpp
  windows/welcome/FirstTimeWelcome.cpp
)

# Marks the files listed above in every folder that may name them as a target's source.
function(tabrix_mark_compile_alone)
  set(folders ${CMAKE_SOURCE_DIR})
  set(todo ${CMAKE_SOURCE_DIR})
  while(todo)
    list(POP_FRONT todo folder)
    get_property(children DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    list(APPEND folders ${children})
    list(APPEND todo ${children})
  endwhile()
  list(TRANSFORM TABRIX_COMPILE_ALONE PREPEND ${CMAKE_SOURCE_DIR}/ OUTPUT_VARIABLE files)
  if(files)
    set_source_files_properties(${files} DIRECTORY ${folders} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
endfunction()
