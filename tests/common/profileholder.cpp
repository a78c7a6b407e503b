// Another program on a settings profile: opens the profile argv[1] and, for
// each of argv[3] rounds, sets the key argv[2] to the round's number, says
// "ready", waits for a line on standard input and syncs, saying "synced" or
// why the profile could not be written.
#include "common/profilefile.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4)
        return 2;
    CProfileFile profile(QString::fromLocal8Bit(argv[1]));
    const QString key = QString::fromLocal8Bit(argv[2]);
    const int rounds = std::atoi(argv[3]);
    for (int round = 1; round <= rounds; ++round) {
        profile.Settings().setValue(key, round);
        std::printf("ready\n");
        std::fflush(stdout);
        std::string go;
        if (!std::getline(std::cin, go))
            return 1;
        const QString why = profile.Sync();
        std::printf("%s\n", why.isEmpty() ? "synced" : qPrintable(why));
        std::fflush(stdout);
    }
    return 0;
}
