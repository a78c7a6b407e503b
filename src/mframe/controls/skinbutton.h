#pragma once
#include <QAbstractButton>
#include <QImage>
#include <QString>
#include <array>

// An image button of the toolbar pane: an icon at its left, the caption
// beside it, and with the skin on a hover and a pressed face drawn from the
// program folder's skin images behind them, inside rounded corners. A
// disabled button shows its disabled image and a grey caption whatever its
// state. Whatever lies under the button shows through where it draws
// nothing.
class CSkinButton : public QAbstractButton {
    Q_OBJECT
public:
    enum State { StateNormal = 0, StateHover = 1, StatePressed = 2, StateInactive = 3 };

    explicit CSkinButton(QWidget* parent = nullptr);

    // Image files by path (any separator, any letter case); a missing file
    // leaves its slot empty and nothing is drawn for it. Each file is read
    // when the button first draws it, so a face never shown is never read.
    void SetImages(const QString& normal, const QString& pressed, const QString& hover, const QString& disabled);
    void SetText(const QString& text); // may hold line feeds
    QString GetText() const { return m_strText; }
    void SetSkin(bool skin);
    // Pixels by which the icon and caption move right and down while pressed.
    void SetPressOffset(int pixels) { m_nPressOffset = pixels; }
    int GetState() const { return m_nState; }

    // The caption's font: Segoe UI where installed, 11 pixels, medium weight.
    static QFont CaptionFont();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The hover face from where the pointer is now. A modal dialog or a menu
    // closing over the button can leave Qt's enter and leave out, so while
    // the face shows the button also watches the application's pointer moves
    // and leaves by itself.
    void FollowPointer();
    void PaintSkin(QPainter& painter, const char* face) const;
    QImage Image(int state) const;

    QString m_strFolder;
    bool m_bSkin = false;
    int m_nPressOffset = 0;
    bool m_bPressed = false;
    bool m_bHover = true;
    std::array<QString, 4> m_imagePaths; // image paths, indexed by State
    int m_nState = StateNormal;
    QString m_strText;
};
