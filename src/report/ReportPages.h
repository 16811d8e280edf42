#pragma once

#include <QString>

#include <functional>

class DataAreaPicture;
class QPdfWriter;
struct ReportDocument;

// Lays doc out on the pages of writer (its page size and margins; from a block marked landscape
// on, the pages are turned) and paints them, each with footer(N, M) ("page 2 of 5") centred in
// a 10 mm strip under the text. The row of a table is never split across pages, the head row of
// a table is repeated on every page it runs over, and a heading stays on the page of what
// follows it. picture is drawn where doc has its Picture block. Returns the number of pages.
int writeReportPages(QPdfWriter& writer, const ReportDocument& doc, const DataAreaPicture& picture,
                     const std::function<QString(int page, int pages)>& footer);
