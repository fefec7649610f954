// Lays screenshots out on one labelled contact sheet.
//
//   contact_sheet OUT.png TITLE COLUMNS CELL_WIDTH LABEL=FILE...
//
// Each picture is scaled to the cell's width (keeping its shape, so a wide or a 4:3 screen
// shows as such) and captioned with its label; a missing or unreadable file leaves a grey cell
// that says so, so a scene that failed to run is seen on the sheet.
#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A null pic marks a file that could not be loaded; h is filled in either way, so the layout needs
// no special case for it.
struct Cell {
  std::string label, file;
  cairo_surface_t* pic = nullptr;
  double h = 0;  // the picture's height in the cell
};

void caption(cairo_t* cr, const std::string& text, double x, double y, double size) {
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, size);
  cairo_move_to(cr, x, y);
  cairo_show_text(cr, text.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6) {
    std::fprintf(stderr, "usage: contact_sheet OUT.png TITLE COLUMNS CELL_WIDTH LABEL=FILE...\n");
    return 2;
  }
  const std::string out = argv[1], title = argv[2];
  // atoi gives 0 for text that is no number, and the floor of 1 keeps the row arithmetic below
  // from dividing by zero.
  const int cols = std::max(1, std::atoi(argv[3]));
  const double cellW = std::max(64, std::atoi(argv[4]));
  std::vector<Cell> cells;
  for (int i = 5; i < argc; ++i) {
    std::string a = argv[i];
    size_t eq = a.find('=');
    Cell c;
    // The split is at the first '=', so "a=b=c.png" has the label "a" and the file "b=c.png"; with
    // no '=' the whole argument serves as both.
    c.label = eq == std::string::npos ? a : a.substr(0, eq);
    c.file = eq == std::string::npos ? a : a.substr(eq + 1);
    cairo_surface_t* s = cairo_image_surface_create_from_png(c.file.c_str());
    // cairo hands back a surface object even for a failed load, so the status tells, not the
    // pointer; a width of zero would divide by zero in the next step.
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS && cairo_image_surface_get_width(s) > 0) {
      c.pic = s;
      c.h = cellW * cairo_image_surface_get_height(s) / cairo_image_surface_get_width(s);
    } else {
      cairo_surface_destroy(s);
      c.h = cellW * 640 / 1136;
    }
    cells.push_back(c);
  }
  const double pad = 14, labelH = 26, titleH = 48;
  // Rounds up: 7 cells in 3 columns give (7 + 2) / 3 = 3 rows, the last one part empty.
  const int rows = int((cells.size() + size_t(cols) - 1) / size_t(cols));
  std::vector<double> rowH(size_t(rows), 0);
  // A row is as tall as its tallest picture, so screens of different shapes can share it.
  for (size_t i = 0; i < cells.size(); ++i) rowH[i / size_t(cols)] = std::max(rowH[i / size_t(cols)], cells[i].h);
  double H = titleH + pad;
  for (double h : rowH) H += h + labelH + pad;
  const double W = pad + cols * (cellW + pad);
  cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_RGB24, int(W), int(H));
  cairo_t* cr = cairo_create(sheet);
  cairo_set_source_rgb(cr, 0.93, 0.93, 0.95);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0.15, 0.15, 0.2);
  caption(cr, title, pad, titleH - 14, 28);
  double y = titleH + pad;
  for (int r = 0; r < rows; ++r) {
    for (int k = 0; k < cols; ++k) {
      // The cells run row by row, and the last row can run out of them before its columns end.
      size_t i = size_t(r) * size_t(cols) + size_t(k);
      if (i >= cells.size()) break;
      const Cell& c = cells[i];
      double x = pad + k * (cellW + pad);
      cairo_set_source_rgb(cr, 0.15, 0.15, 0.2);
      caption(cr, c.label, x, y + labelH - 8, 17);
      double py = y + labelH;
      if (c.pic) {
        cairo_save(cr);
        cairo_translate(cr, x, py);
        // One factor serves both axes, so the drawn height comes out as the c.h that the layout
        // reserved.
        double s = cellW / cairo_image_surface_get_width(c.pic);
        cairo_scale(cr, s, s);
        cairo_set_source_surface(cr, c.pic, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_restore(cr);
      } else {
        cairo_set_source_rgb(cr, 0.6, 0.6, 0.6);
        cairo_rectangle(cr, x, py, cellW, c.h);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0.5, 0, 0);
        caption(cr, "no picture: " + c.file.substr(c.file.rfind('/') + 1), x + 10, py + c.h / 2, 15);
      }
      cairo_set_source_rgb(cr, 0.4, 0.4, 0.45);
      cairo_set_line_width(cr, 1);
      // The half-unit offset puts the one-unit frame just outside the picture, so it covers none
      // of the screenshot.
      cairo_rectangle(cr, x - 0.5, py - 0.5, cellW + 1, c.h + 1);
      cairo_stroke(cr);
    }
    y += rowH[size_t(r)] + labelH + pad;
  }
  cairo_destroy(cr);
  cairo_status_t st = cairo_surface_write_to_png(sheet, out.c_str());
  cairo_surface_destroy(sheet);
  for (Cell& c : cells)
    if (c.pic) cairo_surface_destroy(c.pic);
  if (st != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "contact_sheet: cannot write %s\n", out.c_str());
    return 1;
  }
  return 0;
}
