/* The application style sheet for device pixel ratios above 2. */
QWidget {
  background: #282828;
  color: #A2A2A2;
  border-style: none;
  selection-color: white;
  selection-background-color: #525252;
  outline: none;
}

QLabel {
  color: #A2A2A2;
  font-style: normal;
  font-size: 14px;
  font-weight: normal;
  outline: none;
  background: transparent;
}

QPushButton {
  border: solid;
  height: 28px;
  border-radius: 16px;
  border-width: 0.05em;
  border-color: #A2A2A2;
  padding: 2px 15px 2px 15px;
  font-size: 14px;
}

QPushButton:hover {
  color: white;
  border-color: white;
}

QPushButton:pressed {
  background-color: #1F1F1F;
}

QPushButton:disabled {
  color: #828282;
  border-color: #828282;
}

QPushButton[image=true] {
  color: black;
  border-color: black;
  border-style: none;
  border-radius: 0px;
  border-width: 0px;
}

QPushButton[url=true] {
  font-size: 14px;
}

QPushButton:hover[image=true] {
  color: #828282;
  background: #232323;
  border-style: none;
  border-radius: 4px;
  border-width: 1px;
}

QPushButton:disabled[image=true] {
  border-style: none;
  opacity: 0;
  color: rgba(0, 0, 0, 50%);
}

QProgressBar {
  color: #373737;
  text-align: center;
  background-color: #1F1F1F;
  padding: 0px;
  height: 20px;
  border: 1px solid rgba(125, 148, 176, 0.3);
  border-radius: 4px;
}

QProgressBar::chunk {
  background: #7D94B0;
  width: 5px;
}

QProgressBar[invert=false] {
  color: #7D94B0;
}

QProgressBar[invert=true] {
  color: #272727;
}
