/*
 * Opens a PLY file as a table of its vertices, whether text or binary. OpenPly reads the header,
 * makes a column of each scalar property of the vertex element, skips the elements stored before
 * it and hands the rest to a row reader: TTextRows for ascii, TRecordRows for binary. The file is
 * read forwards, so the header, the skipped elements and the vertices must be taken in that order.
 * Elements after the vertices are not touched here.
 */
#include <algorithm>
#include <bit>

#include <rot3d/data/Errors.h>

#include "CloudReaders.h"
#include "Messages.h"
#include "PlyHeader.h"

namespace rot3d::data {

namespace {

// Reads and drops an element before the vertices: n records of scalars and lists.
void SkipBinaryElement(TFileReader& file, const TPlyElement& element, bool swap) {
  std::vector<char> scratch(std::size_t{1} << 16);
  // Reads the bytes away in steps of at most 64 KiB, so a large element needs no large buffer.
  auto skip = [&](std::uint64_t bytes) {
    while (bytes > 0) {
      const auto step = static_cast<std::size_t>(std::min<std::uint64_t>(bytes, scratch.size()));
      if (file.Read(scratch.data(), step) < step)
        throw EDataError(TPlace::AtByte(file.Path(), file.BytesRead()),
                         "expected the element " + Quoted(element.Name) + " whole, found the end of the file");
      bytes -= step;
    }
  };
  // Without lists the records are equally long, so the element is dropped in one go. With lists
  // the length stands in the data itself, and each record has to be walked.
  if (!element.HasLists()) {
    skip(element.Count * element.RecordBytes());
    return;
  }
  for (std::uint64_t r = 0; r < element.Count; ++r) {
    for (const TPlyProperty& property : element.Properties) {
      if (!property.List) {
        skip(ScalarBytes(property.Type));
        continue;
      }
      char count[8] = {};
      const std::size_t size = ScalarBytes(property.CountType);
      if (file.Read(count, size) < size)
        throw EDataError(TPlace::AtByte(file.Path(), file.BytesRead()),
                         "expected the element " + Quoted(element.Name) + " whole, found the end of the file");
      if (swap) std::reverse(count, count + size);
      std::uint64_t items = 0;
      // The last byte counts as the highest. A big-endian ushort 01 2C, on a little-endian
      // machine, was reversed to 2C 01 above and gives 0x012C = 300.
      for (std::size_t i = size; i-- > 0;) items = items << 8 | static_cast<unsigned char>(count[i]);
      if (property.CountType == TScalar::Int8 || property.CountType == TScalar::Int16 ||
          property.CountType == TScalar::Int32) {
        // The top bit of the highest byte is the sign. Unchecked, a char count of -1 would be
        // taken for 255 items.
        const bool negative = static_cast<unsigned char>(count[size - 1]) & 0x80;
        if (negative)
          throw EDataError(TPlace::AtByte(file.Path(), file.BytesRead() - size),
                           "expected a list's count, found a negative number");
      }
      skip(items * ScalarBytes(property.Type));
    }
  }
}

// One record of the source stands for one record of the element, so its values and lists need no
// parsing.
void SkipTextElement(TTextSource& source, const TPlyElement& element) {
  TRecord record;
  for (std::uint64_t r = 0; r < element.Count; ++r)
    if (!source.Next(record))
      throw EDataError(TPlace::AtLine(source.File(), source.Line(), 1),
                       "expected " + std::to_string(element.Count) + " lines of the element " + Quoted(element.Name) +
                           ", found the end of the file");
}

// The first element of that name wins. The result points into the header, which must outlive it;
// OpenPly also works out the element's position from its address.
const TPlyElement& VertexElement(const TFileReader& file, const TPlyHeader& header) {
  std::string names;
  for (const TPlyElement& element : header.Elements) {
    if (element.Name == "vertex") return element;
    names += (names.empty() ? "" : ", ") + Quoted(element.Name);
  }
  throw EDataError(TPlace::AtLine(file.Path(), header.EndLine, 1),
                   "expected an element \"vertex\", found " + (names.empty() ? std::string("no elements") : names));
}

// The vertex's scalar properties, the table's columns; its lists are passed over.
std::vector<TPlyProperty> Scalars(const TPlyElement& vertex) {
  std::vector<TPlyProperty> scalars;
  for (const TPlyProperty& property : vertex.Properties)
    if (!property.List) scalars.push_back(property);
  return scalars;
}

// The colour of a vertex: red, green and blue, as most writers name them, or with the
// diffuse_ prefix of older ones; uchar as it stands, ushort and floats scaled to 0..255.
void FindColors(const std::vector<TPlyProperty>& vertex, TTableSchema& schema) {
  // A set counts only with its three names present: red and green without blue moves on to the
  // diffuse_ names, and with neither set complete the schema keeps no colour from here.
  for (const char* prefix : {"", "diffuse_"}) {
    std::array<std::size_t, 3> rgb{};
    bool found = true;
    const std::string p = prefix;
    for (std::size_t c = 0; c < 3; ++c) {
      const std::string name = p + (c == 0 ? "red" : c == 1 ? "green" : "blue");
      const auto at = std::find_if(vertex.begin(), vertex.end(),
                                   [&](const TPlyProperty& property) { return property.Name == name; });
      found = found && at != vertex.end();
      if (found) rgb[c] = static_cast<std::size_t>(at - vertex.begin());
    }
    if (!found) continue;
    schema.Rgb = rgb;
    // The type of red decides the scale for the three channels. For ushort it is 255 / 65535 = 1 /
    // 257, so 25700 becomes 100.
    const TScalar type = vertex[rgb[0]].Type;
    schema.ColorScale = IsFloat(type) ? 255.0 : type == TScalar::UInt16 ? 255.0 / 65535.0 : 1.0;
    return;
  }
}

}  // namespace

TCloudTable OpenPly(TFileReader& file) {
  const TPlyHeader header = ReadPlyHeader(file);
  const TPlyElement& vertex = VertexElement(file, header);
  const std::vector<TPlyProperty> scalars = Scalars(vertex);
  TCloudTable table;
  table.Schema.Format = TFormat::Ply;
  table.Schema.Rows = vertex.Count;
  for (const TPlyProperty& property : scalars) table.Schema.Columns.push_back({property.Name, property.Type});
  FindColors(scalars, table.Schema);

  const auto before = static_cast<std::size_t>(&vertex - header.Elements.data());
  if (header.Format == TPlyFormat::Ascii) {
    // The header is already consumed, so the numbering of lines goes on after end_header and
    // errors name the file's own lines.
    table.Text = std::make_unique<TTextSource>(file, nullptr, header.EndLine + 1);
    table.Text->SetDelimiter(TDelimiter::Blanks);
    for (std::size_t e = 0; e < before; ++e) SkipTextElement(*table.Text, header.Elements[e]);
    // Each list is noted by the number of scalar columns before it: for x, a list, y and z this
    // holds 1, and column ends at 3.
    std::vector<std::size_t> listsAt;
    std::size_t column = 0;
    for (const TPlyProperty& property : vertex.Properties)
      property.List ? listsAt.push_back(column) : void(++column);
    table.Rows = std::make_unique<TTextRows>(*table.Text, scalars.size(), vertex.Count, std::vector<std::size_t>{},
                                             std::move(listsAt));
    return table;
  }
  // True when the file's byte order differs from the machine's.
  const bool swap = (header.Format == TPlyFormat::BinaryBigEndian) != (std::endian::native == std::endian::big);
  for (std::size_t e = 0; e < before; ++e) SkipBinaryElement(file, header.Elements[e], swap);
  std::vector<TRecordField> fields;
  std::vector<TRecordList> lists;
  // Counts the scalar bytes alone, since a list's length varies from record to record. For float
  // x, a list and float y, the list and y both get offset 4, and the total is 8.
  std::size_t offset = 0;
  for (const TPlyProperty& property : vertex.Properties) {
    if (property.List) {
      lists.push_back({offset, property.CountType, swap, ScalarBytes(property.Type)});
      continue;
    }
    TRecordField field;
    field.Offset = offset;
    field.Type = property.Type;
    field.Swap = swap && ScalarBytes(property.Type) > 1;
    fields.push_back(field);
    offset += ScalarBytes(property.Type);
  }
  // BytesRead is taken after the earlier elements are skipped, so it is the position of the first
  // vertex; offset has by now become the size of a record's scalars.
  table.Rows =
      std::make_unique<TRecordRows>(file, std::move(fields), offset, vertex.Count, file.BytesRead(), std::move(lists));
  return table;
}

}  // namespace rot3d::data
