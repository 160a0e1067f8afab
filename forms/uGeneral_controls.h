#pragma once

// The main window's controls, one row each, in the order of their creation:
//
//     CONTROL(class, design name, parent, maker, design data...)
//     RESULT_LABEL(design name, parent, maker, design data...)
//
// A control is made by `maker(parent, scale, design data...)`: its position in design pixels, its
// caption or text, its hint and its colour, as the maker takes them. A result label is a QLabel
// that the experiment writes through the ResultLabel of the same name. TfmGeneral expands the rows
// to declare its members, to make and name them, and to find a result label's control, so that
// none of these lists the controls again.
#define TFMGENERAL_CONTROLS(CONTROL, RESULT_LABEL)                                                 \
    CONTROL(Picture, Image1, this, makePicture,                                                    \
            QStringLiteral("Muestra el mejor camino encontrado hasta el momento"))                 \
    CONTROL(Picture, Image3, this, makePicture, QStringLiteral("Muestra la distribución de v"))    \
    CONTROL(Splitter, Splitter1, this, makeSplitter)                                               \
    CONTROL(QFrame, Panel1, this, makePanel)                                                       \
    CONTROL(QPushButton, BitBtn1, Panel1, makeButton, {8, 8, 75, 25},                              \
            fromUtf8(experiment::captionIdle), QStringLiteral("Empezar los ensayos"))              \
    CONTROL(QCheckBox, cbLento, Panel1, makeCheckBox, {114, 8, 79, 17}, QStringLiteral("Lento"),   \
            QStringLiteral("Pausar cada vez que encuentra un camino mejor"))                       \
    CONTROL(QCheckBox, cbGrafic, Panel1, makeCheckBox, {196, 8, 97, 17},                           \
            QStringLiteral("Mostrar gráfico"),                                                     \
            QStringLiteral("Con el gráfico oculto, es mucho más rápido"))                          \
    CONTROL(QLabel, Label18, Panel1, makeLabel, {114, 40}, QStringLiteral("Número de ensayos :"))  \
    CONTROL(QLineEdit, men, Panel1, makeDigitField, {218, 32, 65, 21}, 7, QStringLiteral("100"))   \
    CONTROL(QLabel, Label16, Panel1, makeLabel, {115, 65}, QStringLiteral("Ensayo actual :"))      \
    RESULT_LABEL(Label17, Panel1, makeLabel, {218, 64}, QStringLiteral("-"))                       \
    CONTROL(QPushButton, BitBtn2, Panel1, makeButton, {8, 48, 99, 25},                             \
            QStringLiteral("Sobre el programa"), QString())                                        \
    CONTROL(QLabel, Label3, Panel1, makeLabel, {312, 8}, QStringLiteral("Mejor camino :"))         \
    RESULT_LABEL(Label4, Panel1, makeLabel, {400, 8}, QStringLiteral("-"))                         \
    CONTROL(QLabel, Label19, Panel1, makeLabel, {312, 29},                                         \
            QStringLiteral("Este programa busca la relación entre la media de"), clRed)            \
    CONTROL(QLabel, Label20, Panel1, makeLabel, {312, 45},                                         \
            QStringLiteral("distrancias entre puntos y la distancia más corta/num. de puntos."),   \
            clRed)                                                                                 \
    CONTROL(QLabel, Label21, Panel1, makeLabel, {312, 61},                                         \
            QStringLiteral("(v = número de veces mayor)"), clRed)                                  \
    CONTROL(QLabel, Label5, Panel1, makeHiddenLabel, {416, 32}, QStringLiteral("Iteracions :"))    \
    RESULT_LABEL(Label6, Panel1, makeHiddenLabel, {472, 32}, QStringLiteral("-"))                  \
    CONTROL(QLabel, Label1, Panel1, makeHiddenLabel, {416, 48}, QStringLiteral("Mida: "))          \
    RESULT_LABEL(Label2, Panel1, makeHiddenLabel, {472, 48}, QStringLiteral("Label2"))             \
    CONTROL(QLabel, Label22, Panel1, makeLabel, {536, 67}, QStringLiteral("Número de puntos :"))   \
    CONTROL(QLineEdit, menp, Panel1, makeDigitField, {640, 58, 25, 21}, 3, QStringLiteral("7"))    \
    CONTROL(QLabel, Label7, Panel1, makeHiddenLabel, {584, 40}, QStringLiteral("Mida aux :"))      \
    RESULT_LABEL(Label8, Panel1, makeHiddenLabel, {665, 40}, QStringLiteral("-"))                  \
    RESULT_LABEL(Label11, Panel1, makeHiddenLabel, {725, 40}, QStringLiteral("-"))                 \
    CONTROL(QLabel, Label10, Panel1, makeHiddenLabel, {584, 56},                                   \
            QStringLiteral("Mida aux / mida:"))                                                    \
    RESULT_LABEL(Label9, Panel1, makeHiddenLabel, {665, 56}, QStringLiteral("-"))                  \
    CONTROL(QFrame, Shape1, Panel1, makeShape, {654, 2, 99, 41})                                   \
    CONTROL(QLabel, Label12, Panel1, makeLabel, {664, 9}, QStringLiteral("Min v :"), clGreen)      \
    RESULT_LABEL(Label13, Panel1, makeLabel, {710, 9}, QStringLiteral("-"), clGreen)               \
    CONTROL(QLabel, Label14, Panel1, makeLabel, {664, 25}, QStringLiteral("Max v :"), clGreen)     \
    RESULT_LABEL(Label15, Panel1, makeLabel, {710, 25}, QStringLiteral("-"), clGreen)              \
    CONTROL(QLabel, Image2, Panel1, makeIcon, {696, 48})
