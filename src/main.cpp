#include "core/Konstanta.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    core::isiKonstanta();
    return 0;
}
