#include "platform/screen/ActiveWindow.h"

#include <QGuiApplication>
#include <QWindow>
#include <xcb/xcb.h>

namespace {

template <class TReply> auto Own(TReply* reply) {
    return std::unique_ptr<TReply, decltype(&free)>(reply, free);
}

/// Four numbers of a window's property, of which the missing ones are 0.
std::array<int, 4> Numbers(xcb_connection_t* x, xcb_window_t window, std::string_view name) {
    std::array<int, 4> numbers{};
    const auto atom =
        Own(xcb_intern_atom_reply(x, xcb_intern_atom(x, true, uint16_t(name.size()), name.data()), nullptr));
    const auto request = xcb_get_property(x, false, window, atom ? atom->atom : 0, XCB_ATOM_ANY, 0, numbers.size());
    if (const auto property = Own(xcb_get_property_reply(x, request, nullptr)); property && property->format == 32)
        std::copy_n(static_cast<const int*>(xcb_get_property_value(property.get())),
                    std::min<size_t>(property->value_len, numbers.size()), numbers.begin());
    return numbers;
}

TWindowArea ActiveOnX11(xcb_connection_t* x) {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    const xcb_window_t window = Numbers(x, root, "_NET_ACTIVE_WINDOW")[0];
    const auto size = Own(xcb_get_geometry_reply(x, xcb_get_geometry(x, window), nullptr));
    const auto origin =
        Own(xcb_translate_coordinates_reply(x, xcb_translate_coordinates(x, window, root, 0, 0), nullptr));
    if (!size || !origin)
        return {};
    const auto [left, right, top, bottom] = Numbers(x, window, "_NET_FRAME_EXTENTS");
    const double ratio = qGuiApp->devicePixelRatio();
    const QRect client(QPoint(origin->dst_x, origin->dst_y) / ratio, QSize(size->width, size->height) / ratio);
    return {client, client + QMargins(left, top, right, bottom) / ratio};
}

} // namespace

TWindowArea ActiveWindowArea() {
    if (const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>(); x11 && x11->connection())
        return ActiveOnX11(x11->connection());
    const QWindow* own = QGuiApplication::focusWindow();
    return own ? TWindowArea{own->geometry(), own->frameGeometry()} : TWindowArea();
}
