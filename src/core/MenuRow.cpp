/*
 * Each builder starts from a default row (kind Item, Untouched, not hidden) and sets only the
 * fields its kind uses. Each modifier copies the row and changes one field, so a chain such as
 * pending(...).online().hide() returns a new value at every step and leaves the row it started
 * from unchanged.
 */
#include "core/MenuRow.h"

MenuRow MenuRow::menu(const QString& name, const QString& caption) {
    MenuRow row;
    row.kind = Menu;
    row.name = name;
    row.caption = caption;
    return row;
}

MenuRow MenuRow::separator() {
    MenuRow row;
    row.kind = Separator;
    return row;
}

MenuRow MenuRow::command(const QString& name, const QString& caption, Action action) {
    MenuRow row;
    row.kind = Item;
    row.name = name;
    row.caption = caption;
    row.action = std::move(action);
    return row;
}

MenuRow MenuRow::barItem(const QString& name, const QString& caption, Action action) {
    // The row is made as an item first and only then relabelled, so a bar item fills the same
    // name, caption and action fields as an item.
    MenuRow row = command(name, caption, std::move(action));
    row.kind = BarItem;
    return row;
}

MenuRow MenuRow::pending(const QString& name, const QString& caption, const QString& window, Opening how) {
    // No action is passed, so the row keeps an empty action and does nothing when used; opens<W>
    // reuses this builder and sets the action afterwards.
    MenuRow row = command(name, caption);
    row.window = window;
    row.how = how;
    return row;
}

MenuRow MenuRow::button(const QString& key, const QString& caption, const QString& item, const char* picture,
                        QStyle::StandardPixmap fallback) {
    MenuRow row;
    row.kind = Button;
    row.name = key;
    row.caption = caption;
    row.item = item;
    row.picture = picture;
    row.fallback = fallback;
    return row;
}

MenuRow MenuRow::hide() const {
    MenuRow row = *this;
    row.hidden = true;
    return row;
}

MenuRow MenuRow::withEnabling(Enabling enabling) const {
    MenuRow row = *this;
    row.enabling = enabling;
    return row;
}

MenuRow MenuRow::always() const { return withEnabling(Always); }
MenuRow MenuRow::online() const { return withEnabling(OnlineOnly); }
MenuRow MenuRow::enabledOnline() const { return withEnabling(EnabledOnline); }
