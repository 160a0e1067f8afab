#pragma once

// Message boxes and dialogs closed and recorded, so that none hangs a window test.

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <vector>

// Watches for modal dialogs while a window test runs, so that none can hang it: every message
// box is recorded and closed with its OK button; any other modal dialog is handed to
// `onDialog`, or closed and recorded as unexpected.
class ModalWatcher : public QObject
{
public:
    struct Report
    {
        QString title;
        QString text;
        QMessageBox::Icon icon;
        QList<QAbstractButton *>::size_type buttons;
    };

    std::vector<Report> reports;
    std::vector<QString> unexpectedDialogs;
    std::function<void(QWidget *)> onDialog;

    ModalWatcher()
    {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { look(); });
        timer_.start();
    }

    std::vector<Report> takeReports() { return std::exchange(reports, {}); }

private:
    void look()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible()) {
            return;
        }
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            reports.push_back(
                {box->windowTitle(), box->text(), box->icon(), box->buttons().size()});
            box->button(QMessageBox::Ok) != nullptr ? box->button(QMessageBox::Ok)->click()
                                                    : box->reject();
            return;
        }
        if (onDialog) {
            onDialog(modal);
            return;
        }
        unexpectedDialogs.push_back(modal->windowTitle());
        modal->close();
    }

    QTimer timer_;
};
