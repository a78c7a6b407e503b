/*
 * Delete empties the list; the key still reaches the base list.
 */
#include "mframe/outputlist.h"

#include <QKeyEvent>

void COutputList::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete)
        clear();
    QListWidget::keyPressEvent(event);
}
