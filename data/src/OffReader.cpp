/*
 * Recognises OFF text by its keyword and opens it as a table of vertices. The keyword decides the
 * columns, the line of counts gives the number of rows, and the TTextRows handed back reads the
 * vertices from the same text source, which by then stands just past the counts. IsOffStart and
 * OpenOff share ParseKeyword. OpenOff needs a file that IsOffStart has accepted, since it takes a
 * valid keyword for granted.
 */
#include "OffReader.h"

#include <optional>

#include <rot3d/data/Errors.h>
#include <rot3d/platform/Text.h>

#include "CloudReaders.h"
#include "Messages.h"

namespace rot3d::data {

namespace {

// What the keyword says each vertex holds after x, y and z.
struct TOffKeyword {
  // Homogeneous is recognised so that OpenOff can refuse such a file by name instead of the file
  // passing for another format.
  bool Texture = false, Colors = false, Normals = false, Homogeneous = false;
};

// [ST][C][N][4]OFF, or nothing when the word is none of them.
std::optional<TOffKeyword> ParseKeyword(std::string_view word) {
  TOffKeyword keyword;
  // Strips one prefix if it is there. The calls below fix the order of the letters: "CNOFF" loses
  // C, then N, and leaves "OFF", while "NCOFF" loses N, keeps "COFF" and is refused.
  auto take = [&](std::string_view prefix, bool& flag) {
    if (!word.starts_with(prefix)) return;
    flag = true;
    word.remove_prefix(prefix.size());
  };
  take("ST", keyword.Texture);
  take("C", keyword.Colors);
  take("N", keyword.Normals);
  take("4", keyword.Homogeneous);
  if (word != "OFF") return std::nullopt;
  return keyword;
}

// The first word after any comment and blank lines, as mesh tools write a comment first.
std::string_view FirstWord(std::string_view head) {
  for (;;) {
    const std::size_t start = head.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos) return {};
    head.remove_prefix(start);
    if (head.front() != '#') break;
    const std::size_t newline = head.find('\n');
    // A comment that runs past the end of the head leaves no word to judge, so the file is not
    // taken for OFF.
    if (newline == std::string_view::npos) return {};
    head.remove_prefix(newline + 1);
  }
  return head.substr(0, head.find_first_of(" \t\r\n"));
}

std::uint64_t Count(const TTextSource& source, const TRecord& record, std::size_t index, const char* what) {
  if (index >= record.Fields.size())
    throw EDataError(source.PlaceOf(record, record.End),
                     std::string("expected the number of ") + what + ", found the end of the line");
  const TField& field = record.Fields[index];
  const std::optional<std::uint64_t> value = platform::NumberOfText<std::uint64_t>(field.Text);
  if (!value)
    throw EDataError(source.PlaceOf(record, field.Start),
                     std::string("expected the number of ") + what + " (a whole number), found " + FoundField(field.Text));
  return *value;
}

}  // namespace

bool IsOffStart(std::string_view head) { return ParseKeyword(FirstWord(head)).has_value(); }

TCloudTable OpenOff(TFileReader& file) {
  TCloudTable table;
  table.Text = std::make_unique<TTextSource>(file, nullptr);
  // The source lives on the heap behind table.Text, so this reference stays good when the table is
  // moved.
  TTextSource& source = *table.Text;
  source.SetDelimiter(TDelimiter::Blanks);
  TRecord record;
  source.Next(record);  // the keyword, as told by the first bytes
  const std::string keywordText(record.Fields[0].Text);
  const TOffKeyword keyword = *ParseKeyword(keywordText);
  if (keyword.Homogeneous)
    throw EDataError(source.PlaceOf(record, record.Fields[0].Start),
                     "expected OFF, COFF, NOFF or CNOFF, found " + Quoted(keywordText) +
                         " (homogeneous coordinates are not read)");
  // The counts may follow the keyword on its line.
  std::size_t at = 1;
  if (record.Fields.size() == 1) {
    if (!source.Next(record))
      throw EDataError(TPlace::AtLine(source.File(), source.Line(), 1),
                       "expected the numbers of vertices, faces and edges, found the end of the file");
    at = 0;
  }
  const std::uint64_t vertices = Count(source, record, at, "vertices");
  // The number is dropped; the call is there to refuse a line without a whole number of faces. For
  // "OFF 8 6 12", at is 1, so 8 is the vertices and 6 the faces.
  Count(source, record, at + 1, "faces");

  TTableSchema& schema = table.Schema;
  schema.Format = TFormat::Off;
  schema.Rows = vertices;
  for (const char* name : {"x", "y", "z"}) schema.Columns.push_back({name, TScalar::Float64});
  if (keyword.Normals)
    for (const char* name : {"nx", "ny", "nz"}) schema.Columns.push_back({name, TScalar::Float64});
  std::vector<std::size_t> colors;
  if (keyword.Colors) {
    // Colours come after the normals, so red is column 3 for COFF and 6 for CNOFF.
    const std::size_t red = schema.Columns.size();
    for (const char* name : {"red", "green", "blue"}) schema.Columns.push_back({name, TScalar::Float64});
    schema.Rgb = std::array<std::size_t, 3>{red, red + 1, red + 2};
    colors = {red, red + 1, red + 2};
  }
  // A colour's alpha, when written, and texture coordinates follow: they are not read.
  table.Rows = std::make_unique<TTextRows>(source, schema.Columns.size(), vertices, std::move(colors));
  return table;
}

}  // namespace rot3d::data
