#include "controls/message_box_layout.h"

#include <algorithm>

#include "kernel/ui_language.h"

namespace hb::controls {
namespace {

constexpr int kBorder = 1;
constexpr int kCaptionHeight = 28;
constexpr int kCaptionPadding = 12;
constexpr int kMargin = 18;
constexpr int kIconGap = 16;
constexpr int kButtonHeight = 28;
constexpr int kButtonMinWidth = 84;
constexpr int kButtonPadding = 16;  // each side of a label
constexpr int kButtonGap = 10;
constexpr int kBandPadding = 12;
constexpr int kMinWidth = 260;
constexpr int kScreenMargin = 8;  // kept free around a box as large as the screen

}  // namespace

MessageBoxContent DescribeMessageBox(UINT type) {
  MessageBoxContent c;
  // In the user interface's language, as the system's own words are.
  using hb::kernel::SystemText;
  const MessageBoxButton kOk{IDOK, SystemText("OK")}, kCancel{IDCANCEL, SystemText("Cancel")},
      kAbort{IDABORT, SystemText("Abort")}, kRetry{IDRETRY, SystemText("Retry")},
      kIgnore{IDIGNORE, SystemText("Ignore")}, kYes{IDYES, SystemText("Yes")}, kNo{IDNO, SystemText("No")};
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: c.buttons = {kOk, kCancel}; break;
    case MB_ABORTRETRYIGNORE: c.buttons = {kAbort, kRetry, kIgnore}; break;
    case MB_YESNOCANCEL: c.buttons = {kYes, kNo, kCancel}; break;
    case MB_YESNO: c.buttons = {kYes, kNo}; break;
    case MB_RETRYCANCEL: c.buttons = {kRetry, kCancel}; break;
    default: c.buttons = {kOk}; break;
  }
  bool hasCancel = std::any_of(c.buttons.begin(), c.buttons.end(), [](auto& b) { return b.id == IDCANCEL; });
  // A box with only OK may be dismissed with Escape too; Yes/No and
  // Abort/Retry/Ignore insist on an answer.
  c.escapeAnswer = hasCancel ? IDCANCEL : c.buttons.size() == 1 ? IDOK : 0;
  c.quitAnswer = hasCancel ? IDCANCEL : 0;
  size_t def = (type & MB_DEFMASK) >> 8;
  c.defaultButton = def < c.buttons.size() ? def : 0;
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND: c.icon = StandardIcon::Error; break;
    case MB_ICONQUESTION: c.icon = StandardIcon::Question; break;
    case MB_ICONEXCLAMATION: c.icon = StandardIcon::Warning; break;
    case MB_ICONASTERISK: c.icon = StandardIcon::Information; break;
    default: c.icon = StandardIcon::None; break;
  }
  return c;
}

MessageBoxGeometry LayoutMessageBox(const MessageBoxContent& content, int captionWidth,
                                    const std::vector<int>& labelWidths,
                                    const std::function<SIZE(int width)>& measure, SIZE screen) {
  const bool hasIcon = content.icon != StandardIcon::None;
  const int iconPart = hasIcon ? kMessageIconSize + kIconGap : 0;
  const int bandHeight = kButtonHeight + 2 * kBandPadding;
  const int chrome = 2 * kBorder + kCaptionHeight + 2 * kMargin + bandHeight;  // height besides the text
  const int widest = screen.cx - 2 * kScreenMargin - 2 * kBorder - 2 * kMargin - iconPart;

  // Wrap at the normal width; if that is taller than the screen allows, widen
  // the text in steps, so that the whole of it stays visible.
  int wrap = std::min(kMessageTextWidth, widest);
  SIZE text = measure(wrap);
  while (chrome + std::max<int>(text.cy, hasIcon ? kMessageIconSize : 0) > screen.cy - 2 * kScreenMargin &&
         wrap < widest) {
    wrap = std::min(widest, wrap + 80);
    text = measure(wrap);
  }

  std::vector<int> buttonWidths;
  int row = 0;
  for (size_t i = 0; i < content.buttons.size(); ++i) {
    int label = i < labelWidths.size() ? labelWidths[i] : 0;
    buttonWidths.push_back(std::max(kButtonMinWidth, label + 2 * kButtonPadding));
    row += buttonWidths.back() + (i ? kButtonGap : 0);
  }

  const int contentHeight = std::max<int>(text.cy, hasIcon ? kMessageIconSize : 0);
  int inner = std::max({iconPart + int(text.cx) + 2 * kMargin, row + 2 * kMargin,
                        captionWidth + 2 * kCaptionPadding, kMinWidth - 2 * kBorder});
  inner = std::min<int>(inner, screen.cx - 2 * kBorder);

  MessageBoxGeometry g;
  g.size = {inner + 2 * kBorder, std::min<LONG>(chrome + contentHeight, screen.cy)};
  g.caption = {kBorder, kBorder, kBorder + inner, kBorder + kCaptionHeight};

  const int top = g.caption.bottom + kMargin;
  const int left = kBorder + kMargin;
  if (hasIcon) g.icon = {left, top, left + kMessageIconSize, top + kMessageIconSize};
  // A text shorter than the icon sits level with its middle.
  const int textTop = top + (contentHeight - int(text.cy)) / 2;
  g.text = {left + iconPart, textTop, left + iconPart + int(text.cx), textTop + int(text.cy)};

  g.buttonBand = {kBorder, g.size.cy - kBorder - bandHeight, kBorder + inner, g.size.cy - kBorder};
  // Only a text too long for the whole screen is cut, and then by the buttons.
  g.text.bottom = std::min(g.text.bottom, g.buttonBand.top);
  int x = kBorder + (inner - row) / 2;
  for (int w : buttonWidths) {
    int y = g.buttonBand.top + kBandPadding;
    g.buttons.push_back({x, y, x + w, y + kButtonHeight});
    x += w + kButtonGap;
  }
  return g;
}

}  // namespace hb::controls
