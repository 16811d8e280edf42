# The commissioning report: needs QtGui for fonts, the PDF writer and painting, so it sits beside
# the core (which never links QtGui) and is used by quorvin-cli and the windows.
target_sources(quorvin_report PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/CommissioningReport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DataAreaPicture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PlantDossier.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ReportDocument.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ReportPages.cpp
)
