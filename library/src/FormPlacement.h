#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

namespace ostrakon {

inline constexpr QSize kFormSize{798, 572};
inline constexpr int kNarrowScreenWidth = 800;

struct FormPlacement
{
    QSize size;      // client size
    QPoint topLeft;  // frame position
};

inline QPoint centredIn(const QRect &area, QSize frame)
{
    return {area.x() + (area.width() - frame.width()) / 2, area.y() + (area.height() - frame.height()) / 2};
}

// Where DispFormPos puts a window. size is the window's client size, frameExtra
// what its frame adds; mainWindow is empty when there is none, and then the
// screen stands in for it. No value: the kind leaves the window alone.
inline std::optional<FormPlacement> placeForm(int kind, QSize size, QSize frameExtra, const QRect &screen,
                                              const std::optional<QRect> &mainWindow)
{
    const QRect owner = mainWindow.value_or(screen);
    const bool wide = screen.width() > kNarrowScreenWidth;
    switch (kind) {
    case 1:
        return FormPlacement{size, centredIn(owner, size + frameExtra)};
    case 0:
        return FormPlacement{kFormSize, wide ? centredIn(owner, kFormSize + frameExtra) : screen.topLeft()};
    case 2:
        return FormPlacement{kFormSize, wide ? centredIn(screen, kFormSize + frameExtra) : screen.topLeft()};
    default:
        return std::nullopt;
    }
}

} // namespace ostrakon
