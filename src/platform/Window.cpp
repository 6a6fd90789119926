#include "platform/Window.h"

#include <QMainWindow>

Window::Window() : mWidget(std::make_unique<QMainWindow>()) {}

Window::~Window() = default;

QString Window::Title() const { return mWidget->windowTitle(); }
void Window::SetTitle(const QString &title) { mWidget->setWindowTitle(title); }
void Window::Show() { mWidget->show(); }
void Window::Hide() { mWidget->hide(); }
bool Window::Visible() const { return mWidget->isVisible(); }
QWidget *Window::Widget() const { return mWidget.get(); }
