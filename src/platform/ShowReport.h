#pragma once

class QPrintPreviewDialog;
class QWidget;
class Recordset;
class Report;
class ShapedRecordset;

// Binds a report to its data source and shows it in a print preview, not modally: the preview
// window bears the report's caption and icon, shows its pages as they will print, and prints
// them (or writes them to a PDF file) from its toolbar. The preview keeps its own copy of the
// report and of the rows, and deletes itself when closed; it is a window of its own, owned by
// `parent`. Given the preview an earlier call returned (and still open), that preview is bound
// anew and brought to the front instead of a second one being opened. Returns the preview.
// A binding that fails (a level the layout names is missing) throws the record set's DbError
// before any window is opened or changed.
QPrintPreviewDialog* ShowReport(const Report& report, const Recordset& dataSource, QWidget* parent = nullptr,
                                QPrintPreviewDialog* preview = nullptr);
// The same for a shaped record set, bound through the layout's levels; its details may print
// the rows of a chapter.
QPrintPreviewDialog* ShowReport(const Report& report, const ShapedRecordset& dataSource, QWidget* parent = nullptr,
                                QPrintPreviewDialog* preview = nullptr);
