#pragma once
// Reading people's data files into a chart's data list: delimited text (comma, semicolon,
// tab or blank separated, as spreadsheets and instruments write it) and NumPy .npy arrays.
// The format is told by the file's first bytes, never by its name.
//
// A load appends one marked point per data row. Any error, and a cancel, leaves the list
// exactly as it was; with SkipBadRows set, bad rows are left out and counted instead.
// Memory: the list's growth plus a buffer of about a megabyte, whatever the file's size.
// A load may run on any thread, into a list that no other thread touches meanwhile; the
// progress callback runs on the loading thread.
#include <cstddef>
#include <string>

#include <rot3d/components/DataList.h>
#include <rot3d/data/Errors.h>
#include <rot3d/data/Options.h>
#include <rot3d/data/Report.h>

namespace rot3d {
class TRot3D;
}

namespace rot3d::data {

// Raises EDataError when the file cannot be read.
TFormat DetectFormat(const std::string& path);

// Appends the file's points to list; raises EDataError or ELoadCancelled.
TLoadReport ReadFile(const std::string& path, TDataList& list, const TReadOptions& options = {});
// Appends them to the chart's data list. Like every change of the list this neither
// rescales nor repaints: MakeVisible shows them.
TLoadReport ReadFile(const std::string& path, TRot3D& chart, const TReadOptions& options = {});

// The first rows of the file split into fields, with what the detection found, for an
// import dialog: it reads only the start of the file. Raises EDataError when the file
// cannot be read at all; columns the options cannot find are told in ColumnProblem.
inline constexpr std::size_t DefaultPreviewRows = 20;
TPreview PreviewFile(const std::string& path, const TReadOptions& options = {},
                     std::size_t rows = DefaultPreviewRows);

}  // namespace rot3d::data
