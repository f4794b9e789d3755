// vantrell-kavrinor-images: draws Kavrinor's images into a folder: spinner.gif, logo.png,
// appicon.png and open-site-button-{normal,pressed,hover}.png.
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdio>
#include <fstream>

#include "app/resources/gif_writer.h"

namespace {

using vantrell::app::GifFrame;

constexpr double kPi = 3.14159265358979323846;
const QColor kText(0xA2, 0xA2, 0xA2);
const QColor kAccent(0x7D, 0x94, 0xB0);

// Twelve dots on a ring, the brightest one step further round in each frame.
bool write_spinner(const QString& path) {
  constexpr int kSize = 64;
  constexpr int kFrames = 12;
  std::array<std::array<std::uint8_t, 3>, 256> palette{};
  // Starts at 1 because encode_gif makes index 0 transparent. The rest is a ramp from dark grey to
  // the brightest dot colour, so an index doubles as a brightness level.
  for (int i = 1; i < 256; ++i) {
    const double t = double(i) / 255.0;
    palette[i] = {std::uint8_t(0x28 + t * (0xA2 - 0x28)), std::uint8_t(0x28 + t * (0xA2 - 0x28)),
                  std::uint8_t(0x28 + t * (0xB0 - 0x28))};
  }
  std::vector<GifFrame> frames;
  for (int f = 0; f < kFrames; ++f) {
    GifFrame frame{std::vector<std::uint8_t>(kSize * kSize, 0)};
    for (int dot = 0; dot < kFrames; ++dot) {
      const double angle = 2.0 * kPi * dot / kFrames;
      // Sine for x and minus cosine for y put dot 0 at the top, (32, 10), and go clockwise because
      // y grows downwards: dot 3 lands at (54, 32). Neighbouring centres are about 11.4 pixels
      // apart, so dots of radius 5 do not overlap.
      const double cx = kSize / 2.0 + 22.0 * std::sin(angle), cy = kSize / 2.0 - 22.0 * std::cos(angle);
      // Frames since this dot was the brightest. Adding kFrames keeps the remainder from going
      // negative: frame 0 and dot 11 give age 1, hence level 235. The oldest dot, age 11, still
      // has level 35, and the lower limit of 1 keeps levels off the transparent index.
      const int age = (f - dot + kFrames) % kFrames;
      const int level = std::max(1, 255 - age * 20);
      for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
          // Measured from the pixel's centre, hence the half. Pixels are wholly in or out, with no
          // smoothing at the rim.
          const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
          if (d <= 5.0) frame.indices[y * kSize + x] = std::uint8_t(level);
        }
      }
    }
    frames.push_back(std::move(frame));
  }
  // Twelve frames of 8 hundredths make one turn last 0.96 seconds.
  const auto bytes = vantrell::app::encode_gif(kSize, kSize, palette, frames, 8);
  std::ofstream out(path.toStdString(), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A failed open or write leaves the stream in a failed state, so this one test covers them too.
  return static_cast<bool>(out.flush());
}

QImage canvas(int width, int height) {
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds undefined pixels, so the fill must come before any drawing.
  image.fill(Qt::transparent);
  return image;
}

bool write_logo(const QString& path) {
  QImage image = canvas(414, 100);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(kAccent, 6));
  // With the 6-pixel pen the outer ring reaches x = 87, clear of the text that starts at 100.
  painter.drawEllipse(QPointF(50, 50), 34, 34);
  painter.drawEllipse(QPointF(50, 50), 12, 12);
  QFont font("DejaVu Sans", 40, QFont::Bold);
  painter.setFont(font);
  painter.setPen(kText);
  painter.drawText(QRect(100, 0, 314, 100), Qt::AlignVCenter | Qt::AlignLeft, "Vantrell");
  // Ends the painting before the image is saved and returned from, as the other drawing functions
  // do.
  painter.end();
  return image.save(path, "PNG");
}

bool write_icon(const QString& path) {
  QImage image = canvas(256, 256);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(QColor(0x28, 0x28, 0x28));
  painter.setPen(QPen(kAccent, 10));
  painter.drawRoundedRect(QRectF(16, 16, 224, 224), 40, 40);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(kText, 12));
  painter.drawEllipse(QPointF(128, 128), 70, 70);
  painter.drawEllipse(QPointF(128, 128), 24, 24);
  painter.end();
  return image.save(path, "PNG");
}

bool write_site_button(const QString& path, const QColor& fill, const QColor& text) {
  QImage image = canvas(220, 56);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(fill);
  painter.setPen(QPen(text, 3));
  // Half of the 3-pixel pen falls outside the rectangle, so the border runs from 0.5 to 219.5
  // across and just fits the canvas. The corner radius is half the height, which makes the ends
  // round. The same pen colours the label.
  painter.drawRoundedRect(QRectF(2, 2, 216, 52), 26, 26);
  painter.setFont(QFont("DejaVu Sans", 17));
  painter.drawText(image.rect(), Qt::AlignCenter, "Open Site");
  painter.end();
  return image.save(path, "PNG");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: vantrell-kavrinor-images FOLDER\n", stderr);
    return 2;
  }
  // Must be set before the application object is built, since Qt picks its platform plug-in there.
  // Offscreen lets the tool run without a display, while the object is still needed for drawing
  // text.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  const QString folder = QString::fromLocal8Bit(argv[1]) + "/";
  // The chain stops at the first failure; images already written stay in the folder.
  const bool written = write_spinner(folder + "spinner.gif") && write_logo(folder + "logo.png") &&
                       write_icon(folder + "appicon.png") &&
                       write_site_button(folder + "open-site-button-normal.png", QColor(0x28, 0x28, 0x28), kText) &&
                       write_site_button(folder + "open-site-button-pressed.png", QColor(0x1F, 0x1F, 0x1F), kText) &&
                       write_site_button(folder + "open-site-button-hover.png", QColor(0x32, 0x32, 0x32), Qt::white);
  if (!written) std::fputs("vantrell-kavrinor-images: cannot write the images\n", stderr);
  return written ? 0 : 1;
}
